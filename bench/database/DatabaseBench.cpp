// The database service against the same statements issued directly through
// the SQLite C API, on the same file. Compare each *_Service line with its
// *_Direct line: the goal is at most 1.5 times the direct time.

#include "services/database/DataService.h"
#include "services/database/SQLiteConnection.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

// Keep this a multiple of kClients: the list benchmarks expect exactly kConfigurations / kClients
// rows for whichever client they ask for.
constexpr int kConfigurations = 10000;
constexpr int kClients = 100;
constexpr int kLinks = 10000;
// The size of the layout blob, and the figure from which the update benchmarks compute their
// throughput.
constexpr std::size_t kLayoutBytes = 2400000;

std::filesystem::path PackageFolder()
{
    // VESK_PACKAGE_DIR wins if it is set and not empty. Otherwise the folder is found from the
    // program's own resolved path, so the working directory does not matter.
    if (const char* env = std::getenv("VESK_PACKAGE_DIR"); env && *env)
        return env;
    // bench/bench_database -> package/
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "package";
}

// A data folder with the packaged database installed, removed at the end.
class Fixture {
public:
    Fixture()
    {
        // Several fixtures are made within one process, so the process id alone would not tell
        // their folders apart; the random number does.
        folder = std::filesystem::temp_directory_path()
            / ("vesk-db-bench-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        service = std::make_unique<DataService>("veskConfigurator.db", folder, PackageFolder());
        service->OpenDatabase();
        // Opened after the service has put the database in place. Without SQLITE_OPEN_CREATE a
        // missing file is an error here instead of a new, empty database.
        if (sqlite3_open_v2(service->DatabasePath().c_str(), &direct, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the direct connection");
    }
    // Both connections are closed before their folder is deleted. The error_code keeps remove_all
    // from throwing out of the destructor.
    ~Fixture()
    {
        sqlite3_close_v2(direct);
        service.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    void Exec(const char* sql)
    {
        if (sqlite3_exec(direct, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(direct));
    }

    // The caller owns the statement and must finalize it before the fixture goes: sqlite3_close_v2
    // keeps a connection alive until its last statement is finalized.
    sqlite3_stmt* Prepare(const std::string& sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(direct, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(direct));
        return s;
    }

    std::filesystem::path folder;
    std::unique_ptr<DataService> service;
    // A connection separate from the service's, closed by the destructor.
    sqlite3* direct = nullptr;
};

// Copies the text, because SQLite's pointer is valid only until the statement is stepped or reset.
// The byte count is asked for after the text, so it is that of the UTF-8 form. NULL becomes an
// empty string.
std::string Text(sqlite3_stmt* s, int column)
{
    const unsigned char* text = sqlite3_column_text(s, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
                : std::string();
}

std::optional<std::vector<std::uint8_t>> Blob(sqlite3_stmt* s, int column)
{
    // Tells NULL, which gives nullopt, from a blob of length 0, which gives an empty vector.
    if (sqlite3_column_type(s, column) == SQLITE_NULL)
        return std::nullopt;
    auto data = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, column));
    return std::vector<std::uint8_t>(data, data + sqlite3_column_bytes(s, column));
}

// 10,000 configurations without layout or picture, 100 per client, half
// linked by server id and half by local key.
void FillConfigurations(Fixture& f)
{
    f.service->SaveTransactionPoint();
    std::vector<Configuracion_Proyecto> links;
    for (int i = 0; i < kConfigurations; ++i) {
        Configuracion c;
        c.nombre = "Configuration " + std::to_string(i);
        c.descripcion = "A plant layout of the benchmark";
        // Adding i to 100000000000 keeps the last group at 12 digits: i = 42 gives 100000000042.
        c.uuid = "00000000-0000-0000-0000-" + std::to_string(100000000000 + i);
        c.SetNombre_Escena();
        c.SetNombre_Imagen();
        // Even rows play configurations known to the server, odd ones local-only. For i = 2 the id
        // is 1002 and the link {1002, 2, 0}; for i = 3 the id is -1 and the link holds 0, client 3
        // and the row's local_id.
        bool onServer = i % 2 == 0;
        c.id = onServer ? 1000 + i : -1;
        c.version = onServer ? 1 : -1;
        c.sincronizado = onServer ? 1 : 0;
        c.asignado = 1;
        // Must come before the link is made, which reads c.local_id for odd rows.
        f.service->CreateConfiguracion(c);
        // Since kClients is even, a client's number is odd or even just as its rows are: client 0
        // has only links by server id, client 1 only links by local key. Successive rounds of the
        // list benchmarks thus alternate between the two branches of the join.
        int client = i % kClients;
        links.push_back(onServer ? Configuracion_Proyecto{c.id, client, 0} : Configuracion_Proyecto{0, client, c.local_id});
    }
    f.service->CreateConfiguracion_Proyecto(links);
    f.service->ReleaseTransactionPoint();
}

// The tests for > 0 keep the placeholders from matching: a local-only configuration has Id -1 and
// its link has Configuracion_Id 0. ListClient_Direct reads the columns by position, from 0 for
// Local_Id to 14 for Updated_At, so the order here and the indexes there must change together.
constexpr const char* kByProjectSql =
    "SELECT configuracion.Local_Id, Sincronizado, Asignado, Id, User_Id, Uuid, Nombre, Descripcion, Binario_Escena, "
    "Nombre_Escena, Binario_Imagen, Nombre_Imagen, Version, Created_At, Updated_At FROM configuracion, "
    "configuracion_proyecto WHERE Proyecto_Id == ? AND ((Id > 0 AND Id == Configuracion_Id) OR "
    "(configuracion_proyecto.Local_Id > 0 AND configuracion.Local_Id == configuracion_proyecto.Local_Id)) "
    "ORDER BY nombre ASC";

// Filling the database happens before the loop and is not timed. The client number runs from 0 to
// 99 and starts again.
void ListClient_Service(benchmark::State& state)
{
    Fixture f;
    FillConfigurations(f);
    int client = 0;
    for (auto _ : state) {
        auto rows = f.service->GetConfiguracionesByProyecto(client++ % kClients);
        benchmark::DoNotOptimize(rows.data());
        if (rows.size() != kConfigurations / kClients)
            state.SkipWithError("wrong row count");
    }
}

void ListClient_Direct(benchmark::State& state)
{
    Fixture f;
    FillConfigurations(f);
    // Prepared once, outside the timed loop, so a round costs only binding, stepping, copying and
    // resetting.
    sqlite3_stmt* s = f.Prepare(kByProjectSql);
    int client = 0;
    for (auto _ : state) {
        std::vector<Configuracion> rows;
        sqlite3_bind_int(s, 1, client++ % kClients);
        while (sqlite3_step(s) == SQLITE_ROW) {
            Configuracion& c = rows.emplace_back();
            c.local_id = sqlite3_column_int(s, 0);
            c.sincronizado = sqlite3_column_int(s, 1);
            c.asignado = sqlite3_column_int(s, 2);
            c.id = sqlite3_column_int(s, 3);
            c.user_id = sqlite3_column_int(s, 4);
            c.uuid = Text(s, 5);
            c.nombre = Text(s, 6);
            c.descripcion = Text(s, 7);
            c.binario_escena = Blob(s, 8);
            // The two file names are built from the uuid; columns 9 and 11 are selected but not
            // read.
            c.nombre_escena = c.uuid + ".dat";
            c.binario_imagen = Blob(s, 10);
            c.nombre_imagen = c.uuid + ".png";
            c.version = sqlite3_column_int(s, 12);
            c.created_at = Text(s, 13);
            c.updated_at = Text(s, 14);
        }
        // Needed before the next round, as SQLite refuses to bind to a statement that has been
        // stepped and not reset.
        sqlite3_reset(s);
        benchmark::DoNotOptimize(rows.data());
        if (rows.size() != kConfigurations / kClients)
            state.SkipWithError("wrong row count");
    }
    sqlite3_finalize(s);
}

// 100 links per client with ids from 2000 on. Their Local_Id is 0, which is what the DELETE in
// StoreLinks_Direct selects by.
std::vector<Configuracion_Proyecto> Links()
{
    std::vector<Configuracion_Proyecto> links;
    for (int i = 0; i < kLinks; ++i)
        links.push_back({2000 + i, i % kClients, 0});
    return links;
}

void StoreLinks_Service(benchmark::State& state)
{
    Fixture f;
    auto links = Links();
    for (auto _ : state) {
        f.service->SaveTransactionPoint();
        f.service->CreateConfiguracion_Proyecto(links);
        f.service->ReleaseTransactionPoint();
        // The links are deleted with the clock stopped, so the next round inserts the same links
        // again without counting the cleanup.
        state.PauseTiming();
        f.service->DeleteConfiguracion_Proyecto();
        state.ResumeTiming();
    }
}

void StoreLinks_Direct(benchmark::State& state)
{
    Fixture f;
    auto links = Links();
    sqlite3_stmt* insert = f.Prepare("INSERT INTO \"Configuracion_Proyecto\" (\"Configuracion_Id\", \"Proyecto_Id\", "
                                     "\"Local_Id\") VALUES (?, ?, ?)");
    for (auto _ : state) {
        // Two nested savepoints, of which only the release of the outer one commits. The commit
        // therefore falls inside the timed part, and the 10,000 inserts share it instead of
        // committing one by one.
        f.Exec("SAVEPOINT outer_point");
        f.Exec("SAVEPOINT rows_point");
        for (const auto& l : links) {
            sqlite3_bind_int(insert, 1, l.configuracion_id);
            sqlite3_bind_int(insert, 2, l.proyecto_id);
            sqlite3_bind_int(insert, 3, l.local_id);
            if (sqlite3_step(insert) != SQLITE_DONE)
                state.SkipWithError("insert failed");
            // Makes the statement ready for the next link; the old bindings survive a reset but
            // are all replaced.
            sqlite3_reset(insert);
        }
        f.Exec("RELEASE rows_point");
        f.Exec("RELEASE outer_point");
        state.PauseTiming();
        f.Exec("DELETE FROM configuracion_proyecto WHERE Local_Id == 0");
        state.ResumeTiming();
    }
    sqlite3_finalize(insert);
}

// Creates the row without a layout and fills the blob only in memory afterwards, so the first
// update is what writes it. The returned object carries the local_id by which UpdateLayout_Direct
// finds the row.
Configuracion LayoutConfiguration(Fixture& f)
{
    Configuracion c;
    c.nombre = "Large layout";
    c.uuid = "12345678-1234-1234-1234-123456789abc";
    c.id = -1;
    c.version = -1;
    f.service->CreateConfiguracion(c);
    c.binario_escena = std::vector<std::uint8_t>(kLayoutBytes);
    // The fixed seed gives both update benchmarks the same bytes in every run.
    std::mt19937 random(7);
    for (auto& b : *c.binario_escena)
        b = static_cast<std::uint8_t>(random());
    return c;
}

void UpdateLayout_Service(benchmark::State& state)
{
    Fixture f;
    Configuracion c = LayoutConfiguration(f);
    // The first byte is changed in each round, so the layout written always differs from the one
    // stored before.
    for (auto _ : state) {
        (*c.binario_escena)[0]++;
        if (f.service->UpdateConfiguracion(c) != 1)
            state.SkipWithError("no row updated");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLayoutBytes));
}

void UpdateLayout_Direct(benchmark::State& state)
{
    Fixture f;
    Configuracion c = LayoutConfiguration(f);
    sqlite3_stmt* update = f.Prepare(
        "UPDATE \"Configuracion\" SET \"Sincronizado\" = ?, \"Asignado\" = ?, \"Id\" = ?, \"User_Id\" = ?, "
        "\"Uuid\" = ?, \"Nombre\" = ?, \"Descripcion\" = ?, \"Version\" = ?, \"Binario_Escena\" = ?, "
        "\"Nombre_Escena\" = ?, \"Binario_Imagen\" = ?, \"Nombre_Imagen\" = ?, \"Created_At\" = ?, "
        "\"Updated_At\" = ? WHERE \"Local_Id\" = ?");
    for (auto _ : state) {
        (*c.binario_escena)[0]++;
        // Held in named variables because they are bound with SQLITE_STATIC below and must live
        // until the step is done.
        std::string escena = c.Nombre_Escena();
        std::string imagen = c.Nombre_Imagen();
        sqlite3_bind_int(update, 1, c.sincronizado);
        sqlite3_bind_int(update, 2, c.asignado);
        sqlite3_bind_int(update, 3, c.id);
        sqlite3_bind_int(update, 4, c.user_id);
        // SQLITE_STATIC tells SQLite not to copy: the strings and the blob must stay unchanged
        // until sqlite3_step returns. It also spares a copy of the 2.4 MB layout.
        sqlite3_bind_text(update, 5, c.uuid.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(update, 6, c.nombre.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(update, 7, c.descripcion.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int(update, 8, c.version);
        sqlite3_bind_blob(update, 9, c.binario_escena->data(), static_cast<int>(c.binario_escena->size()),
                          SQLITE_STATIC);
        sqlite3_bind_text(update, 10, escena.c_str(), -1, SQLITE_STATIC);
        // LayoutConfiguration sets no picture, so the column is written as NULL.
        sqlite3_bind_null(update, 11);
        sqlite3_bind_text(update, 12, imagen.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(update, 13, c.created_at.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(update, 14, c.updated_at.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int(update, 15, c.local_id);
        // An UPDATE whose WHERE matches nothing also ends with SQLITE_DONE, so the count of
        // changed rows is needed to notice it.
        if (sqlite3_step(update) != SQLITE_DONE || sqlite3_changes(f.direct) != 1)
            state.SkipWithError("no row updated");
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLayoutBytes));
}

} // namespace

// The library chooses the number of iterations and may call a function several times to find it;
// such a call builds a new fixture, so no data carries over.
BENCHMARK(ListClient_Service)->Unit(benchmark::kMicrosecond);
BENCHMARK(ListClient_Direct)->Unit(benchmark::kMicrosecond);
BENCHMARK(StoreLinks_Service)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreLinks_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateLayout_Service)->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateLayout_Direct)->Unit(benchmark::kMillisecond);
