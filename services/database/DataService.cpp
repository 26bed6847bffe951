/*
 * Keeps the local SQLite database of configurations, project links, zones, sessions and custom
 * lines, and installs the packaged file when the data folder has none. Construction opens nothing:
 * OpenDatabase or Connect must come first, because the statements go through Db(), which throws
 * while the connection is closed. Most methods hand one statement to SQLiteConnection and get
 * records back; changes that need several statements run inside Atomically. A configuration has
 * two keys, local_id in this database and id on the server, and a project link can refer to it by
 * either, which is why the queries test for values above 0.
 */
#include "services/database/DataService.h"

#include "engine/log/Log.h"
#include "services/database/RecordMappings.h"
#include "services/database/SQLiteConnection.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

namespace {

// Every column of Configuracion, for the explicit list statements.
constexpr const char* kConfiguracionColumns =
    "configuracion.Local_Id, Sincronizado, Asignado, Id, User_Id, Uuid, Nombre, Descripcion, Binario_Escena, "
    "Nombre_Escena, Binario_Imagen, Nombre_Imagen, Version, Created_At, Updated_At";

// ExistsTableInDatabase accepts only these names, matched exactly and with case. The size must
// equal the number of names: a spare slot would hold a null pointer, which cannot be compared with
// a string.
constexpr std::array<const char*, 11> kTables = {
    "Configuracion", "Configuracion_Proyecto", "Proyecto", "Zona", "Proyecto_User", "Session",
    "custom_lines",  "Application",            "Language", "Localization", "Message",
};

// A server id that means "not on the server" is stored as -1, never as 0.
void NormaliseServerId(Configuracion& c)
{
    // The caller's object is changed too. Many unsynchronised configurations share -1, so it must
    // not be used to look one up.
    if (c.id <= 0)
        c.id = -1;
}

// The cast does not check the range, so this is meant for ids, which the records hold in 32 bits.
std::vector<std::int32_t> ToInt32(const std::vector<std::int64_t>& values)
{
    std::vector<std::int32_t> out;
    out.reserve(values.size());
    for (auto v : values)
        out.push_back(static_cast<std::int32_t>(v));
    return out;
}

// True only for "Copy (", one or more digits, ") - " and then exactly the name. For "Copy (12) -
// Casa" and "Casa", digitsEnd is 16 - 4 - 4 = 8, so positions 6 and 7 are tested as digits.
bool IsCopyName(const std::string& candidate, const std::string& name)
{
    static const std::string prefix = "Copy (";
    static const std::string middle = ") - ";
    // Room for at least one digit is required here; this also keeps the unsigned subtractions
    // below from wrapping round.
    if (candidate.size() < prefix.size() + 1 + middle.size() + name.size())
        return false;
    if (candidate.compare(0, prefix.size(), prefix) != 0)
        return false;
    if (candidate.compare(candidate.size() - name.size(), name.size(), name) != 0)
        return false;
    std::size_t digitsEnd = candidate.size() - name.size() - middle.size();
    if (candidate.compare(digitsEnd, middle.size(), middle) != 0)
        return false;
    if (digitsEnd <= prefix.size())
        return false;
    // A copy of a copy fails here: in "Copy (1) - Copy (1) - Casa" the text between the first
    // prefix and the last separator is "1) - Copy (1", so it does not count as a copy of "Casa".
    for (std::size_t i = prefix.size(); i < digitsEnd; ++i)
        if (candidate[i] < '0' || candidate[i] > '9')
            return false;
    return true;
}

std::string RandomSuffix()
{
    // Seeded once, on the first call; later calls draw the next number from the same generator.
    static std::mt19937_64 random{std::random_device{}()};
    return std::to_string(random());
}

// Returns only once the bytes are flushed to disk, so that the caller may rename the file into
// place. On failure a partial file can remain, and removing it is left to the caller.
void WriteWholeFile(const std::filesystem::path& path, const std::vector<char>& bytes)
{
    // O_EXCL makes the call fail when the path already exists, so an existing file is never
    // overwritten.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        throw PackagedDatabaseError("Cannot create " + path.string() + ": " + std::strerror(errno));
    std::size_t written = 0;
    // One write may take only part of the data, so the loop continues from the count written so
    // far.
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        // A signal interrupted the call before anything was written; the same range is tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes written also counts as failure, otherwise the loop could spin without
        // progress.
        if (n <= 0) {
            // The text is taken before close, which may change errno.
            std::string reason = std::strerror(errno);
            ::close(fd);
            throw PackagedDatabaseError("Cannot write " + path.string() + ": " + reason);
        }
        written += static_cast<std::size_t>(n);
    }
    bool synced = ::fsync(fd) == 0;
    // Closed even when the flush failed, so the descriptor does not leak. Either failure means
    // that the file cannot be relied on.
    bool closed = ::close(fd) == 0;
    if (!synced || !closed)
        throw PackagedDatabaseError("Cannot write " + path.string() + ": " + std::strerror(errno));
}

} // namespace

// Runs fn inside its own savepoint, so it can be nested in a transaction the caller already holds.
// A normal return, including an early one from the lambda, releases the savepoint; any exception
// undoes the changes and reaches the caller. With a closed database Db() throws before fn runs.
template <class Fn>
void DataService::Atomically(Fn&& fn)
{
    SQLiteConnection& db = Db();
    std::string savepoint = db.SaveTransactionPoint();
    try {
        fn();
    } catch (...) {
        try {
            // In SQLite, rolling back to a savepoint undoes the changes but leaves the savepoint
            // open, so it must be released as well.
            db.RollbackTo(savepoint);
            db.Release(savepoint);
        } catch (const std::exception& e) {
            Log::Error(std::string("Undoing a failed change: ") + e.what());
            // Last resort when the single savepoint cannot be undone. The failure of the undo is
            // only logged, so that the caller still gets the error that started it.
            db.Rollback();
        }
        // Rethrows the exception from fn, not the one handled in the inner block.
        throw;
    }
    db.Release(savepoint);
}

// Only puts back a previous database file, if there is one; the connection stays closed. File
// system errors from the rename leave the constructor as exceptions.
DataService::DataService(std::string databaseName, std::filesystem::path dataFolder,
                         std::filesystem::path packageFolder)
    : _databaseName(std::move(databaseName)),
      _dataFolder(std::move(dataFolder)),
      _packageFolder(std::move(packageFolder))
{
    RestoreDatabase();
}

// Defined here, where SQLiteConnection is a complete type, as destroying a unique_ptr to it
// requires.
DataService::~DataService() = default;

// Turns use before opening, or after RestoreDatabase, into a DatabaseError instead of a null
// dereference.
SQLiteConnection& DataService::Db()
{
    if (!_connection)
        throw DatabaseError("The database is not open", DatabaseError::CODE_MISUSE);
    return *_connection;
}

// ---- life of the service ----

std::filesystem::path DataService::DatabasePath() const { return _dataFolder / _databaseName; }

// Gives the name under which a set-aside database is looked for: "app.db" becomes "appOld.db", and
// a name without the ending, such as "app", also becomes "appOld.db".
std::filesystem::path DataService::PreviousDatabasePath() const
{
    std::string name = _databaseName;
    const std::string extension = ".db";
    if (name.size() >= extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        name.replace(name.size() - extension.size(), extension.size(), "Old.db");
    else
        name += "Old.db";
    return _dataFolder / name;
}

// An existing file is opened as it is; the packaged copy is used only when there is none, so user
// data is never replaced here.
void DataService::OpenDatabase()
{
    std::filesystem::path path = DatabasePath();
    if (!std::filesystem::exists(path)) {
        Log::Info("Database not in Persistent path");
        // The folder must exist first, since the install step creates files but no folders.
        std::filesystem::create_directories(_dataFolder);
        InstallPackagedCopy(_packageFolder / _databaseName, path);
        Log::Info("Database written");
    }
    Connect(path);
}

// The opening is done before the only suspension point, so a caller that sees the routine yield
// already has an open database.
Routine DataService::DatabaseConnection()
{
    OpenDatabase();
    co_await NextFrame();
}

void DataService::Connect(const std::filesystem::path& path)
{
    _dbPath = path;
    // The old connection is closed before the new one is made. If opening then fails, the service
    // is left closed and Db() throws, while _dbPath already names the new path.
    CloseConnection();
    _connection = std::make_unique<SQLiteConnection>(path);
}

// Can be called again without effect, since the pointer is reset after closing.
void DataService::CloseConnection()
{
    if (_connection) {
        _connection->Close();
        _connection.reset();
    }
}

// Checks the whole package in memory, writes it to a temporary file and renames that into place.
// OpenDatabase tests only whether the file exists, so a half-written file under the final name
// would be taken for a database on the next start.
void DataService::InstallPackagedCopy(const std::filesystem::path& packaged, const std::filesystem::path& target)
{
    static constexpr char kHeader[] = "SQLite format 3"; // 16 bytes with its terminating zero
    static constexpr std::size_t kHeaderSize = 100;       // a database file is never shorter

    std::error_code ec;
    // The size is taken separately so that a read that stops short can be told from a complete one
    // below.
    auto expected = std::filesystem::file_size(packaged, ec);
    if (ec)
        throw PackagedDatabaseError("The packaged database " + packaged.string() + " cannot be read: " + ec.message());
    std::ifstream in(packaged, std::ios::binary);
    if (!in)
        throw PackagedDatabaseError("The packaged database " + packaged.string() + " cannot be opened");
    // The extra parentheses round the first iterator keep this line from being parsed as a
    // function declaration.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || bytes.size() != expected)
        throw PackagedDatabaseError("The packaged database " + packaged.string() + " was not read whole");
    // The length test comes first so that memcmp stays inside the buffer; sizeof includes the
    // terminating zero, which is part of the 16 compared bytes.
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kHeader, sizeof kHeader) != 0)
        throw PackagedDatabaseError("The packaged database " + packaged.string() + " is not an SQLite database");

    std::filesystem::path temporary = target;
    // The temporary file sits beside the target because a rename cannot cross file systems.
    temporary += ".install-" + RandomSuffix();
    try {
        WriteWholeFile(temporary, bytes);
        std::filesystem::rename(temporary, target);
    } catch (const std::filesystem::filesystem_error& e) {
        // The error_code form does not throw, so a failed clean-up cannot hide the original error.
        std::filesystem::remove(temporary, ec);
        throw PackagedDatabaseError("Cannot install the packaged database at " + target.string() + ": " + e.what());
    } catch (...) {
        std::filesystem::remove(temporary, ec);
        throw;
    }
}

// If an "Old.db" file is present, it replaces the current database file, whose content is lost.
// The connection is closed first in either case, so the database must be opened again after this
// call.
void DataService::RestoreDatabase()
{
    CloseConnection();
    std::filesystem::path previous = PreviousDatabasePath();
    if (!std::filesystem::exists(previous))
        return;
    std::filesystem::path path = DatabasePath();
    // rename replaces the database file in one step, so there is no moment
    // without either file.
    std::filesystem::rename(previous, path);
}

// ---- savepoints ----

void DataService::SaveTransactionPoint() { Db().SaveTransactionPoint(); }

// Keeps the changes made since the innermost savepoint and closes it. Calling it with none open is
// an error for the caller, unlike RollbackTransactionPoint, which logs that and returns.
void DataService::ReleaseTransactionPoint()
{
    SQLiteConnection& db = Db();
    if (db.SavepointDepth() == 0) {
        Log::Error("ReleaseTransactionPoint without an open savepoint");
        throw DatabaseError("No open savepoint to release", DatabaseError::CODE_ERROR);
    }
    db.Release(db.CurrentSavepoint());
}

void DataService::RollbackTransactionPoint()
{
    SQLiteConnection& db = Db();
    if (!db.IsInTransaction()) {
        Log::Error("RollbackTransactionPoint without an open savepoint");
        db.Rollback(); // forgets stale savepoint names, changes no data
        return;
    }
    db.Rollback();
}

// Does not go through Db(), so a closed database gives an empty name instead of an exception;
// transactionDepth gives 0 in the same way.
std::string DataService::transactionPoint() const
{
    return _connection ? _connection->CurrentSavepoint() : std::string();
}

std::size_t DataService::transactionDepth() const { return _connection ? _connection->SavepointDepth() : 0; }

// ---- configurations ----

int DataService::CreateConfiguracion(Configuracion& newConfiguration)
{
    NormaliseServerId(newConfiguration);
    return Db().Insert(newConfiguration);
}

int DataService::UpdateConfiguracion(Configuracion& updateConfiguracion)
{
    NormaliseServerId(updateConfiguracion);
    return Db().Update(updateConfiguracion);
}

// Update or insert by server id. With id 7 already stored, that row is rewritten and keeps its
// local key, so links by local key still hold; with id 7 not stored, or no server id at all, a new
// row is inserted.
void DataService::UpdateConfiguracionViewer(Configuracion& c)
{
    NormaliseServerId(c);
    int changed = 0;
    if (c.id > 0) {
        std::string nombreEscena = c.Nombre_Escena();
        std::string nombreImagen = c.Nombre_Imagen();
        changed = Db().Execute(
            "UPDATE configuracion SET sincronizado = ?, asignado = ?, id = ?, user_id = ?, uuid = ?, nombre = ?, "
            "descripcion = ?, binario_escena = ?, nombre_escena = ?, binario_imagen = ?, nombre_imagen = ?, "
            "version = ?, created_at = ?, updated_at = ? WHERE id == ?",
            c.sincronizado, c.asignado, c.id, c.user_id, c.uuid, c.nombre, c.descripcion, c.binario_escena,
            nombreEscena, c.binario_imagen, nombreImagen, c.version, c.created_at, c.updated_at, c.id);
    }
    // SQLite counts the rows an UPDATE matches even when the values stay the same, so an identical
    // record does not lead to a second insert.
    if (changed == 0)
        Db().Insert(c);
}

int DataService::DeleteConfiguracion(std::int32_t idConfiguration)
{
    return Db().Delete<Configuracion>(idConfiguration);
}

std::optional<Configuracion> DataService::GetConfiguracionById(std::int32_t id)
{
    // Without this test, -1 would match some arbitrary configuration that is not on the server.
    if (id <= 0)
        return std::nullopt;
    return Db().FindWithQuery<Configuracion>("SELECT * FROM configuracion WHERE Id = ? ORDER BY rowid LIMIT 1", id);
}

std::optional<Configuracion> DataService::CheckNombreConfiguracion(const std::string& name)
{
    return Db().FindWithQuery<Configuracion>("SELECT * FROM configuracion WHERE Nombre = ? ORDER BY rowid LIMIT 1",
                                             name);
}

// EXISTS gives 0 or 1 and stops at the first match, so no record is loaded.
bool DataService::ExistsNewName(const std::string& name)
{
    return Db().ExecuteScalar("SELECT EXISTS(SELECT 1 FROM configuracion WHERE Nombre = ?)", name).value_or(0) != 0;
}

std::optional<Configuracion> DataService::CheckUUIDConfiguracion(const std::string& uuid)
{
    return Db().FindWithQuery<Configuracion>("SELECT * FROM configuracion WHERE Uuid = ? ORDER BY rowid LIMIT 1",
                                             uuid);
}

// Numbers the next copy by counting the existing ones: with "Copy (1) - Casa" and "Copy (2) -
// Casa" stored, "Casa" gives "Copy (3) - Casa", and with none stored "Copy (1) - Casa".
std::string DataService::CheckDuplicateName(const std::string& name)
{
    // LIKE only narrows the rows down (it ignores ASCII case and treats % and
    // _ in the name as wildcards); the exact test below decides.
    auto names = Db().QueryTexts("SELECT Nombre FROM configuracion WHERE Nombre LIKE ?", "%" + name);
    auto copies = std::count_if(names.begin(), names.end(), [&](const std::string& n) { return IsCopyName(n, name); });
    return "Copy (" + std::to_string(copies + 1) + ") - " + name;
}

// Only the two keys and the version are read, so these records are for comparison and must not be
// treated as complete configurations.
std::vector<Configuracion> DataService::GetConfiguracionesVersion()
{
    return Db().Query<Configuracion>(
        "SELECT Local_Id, Id, Version FROM configuracion WHERE Id > 0 ORDER BY local_id, id ASC");
}

std::vector<Configuracion> DataService::GetConfiguracionesLocalCopies()
{
    return Db().Query<Configuracion>(
        "SELECT Local_Id, Id, Sincronizado, Asignado, Version FROM configuracion WHERE Id > 0 ORDER BY rowid");
}

// Follows links by local key only and leaves out configurations without a stored scene;
// GetConfiguracionesByProyecto also follows server ids and has no scene test.
std::vector<Configuracion> DataService::GetConfiguracionesLocalesByProyecto(std::int32_t idProyecto)
{
    return Db().Query<Configuracion>(
        std::string("SELECT ") + kConfiguracionColumns
            + " FROM configuracion, configuracion_proyecto WHERE Proyecto_Id == ? AND Binario_Escena NOT NULL"
              " AND configuracion_proyecto.Local_Id > 0"
              " AND configuracion.Local_Id == configuracion_proyecto.Local_Id ORDER BY nombre ASC",
        idProyecto);
}

// Each side is guarded by > 0 because device-made links store 0 as Configuracion_Id and server
// links have Local_Id 0. A configuration matched by two separate link rows is returned twice.
std::vector<Configuracion> DataService::GetConfiguracionesByProyecto(std::int32_t idProyecto)
{
    return Db().Query<Configuracion>(
        std::string("SELECT ") + kConfiguracionColumns
            + " FROM configuracion, configuracion_proyecto WHERE Proyecto_Id == ?"
              " AND ((Id > 0 AND Id == Configuracion_Id) OR (configuracion_proyecto.Local_Id > 0"
              " AND configuracion.Local_Id == configuracion_proyecto.Local_Id)) ORDER BY nombre ASC",
        idProyecto);
}

std::vector<Configuracion> DataService::GetConfiguracionesByNotAssigned()
{
    return Db().Query<Configuracion>(std::string("SELECT ") + kConfiguracionColumns
                                     + " FROM configuracion WHERE Asignado == 0 ORDER BY nombre ASC");
}

// An "editor" gets the whole table and idUser is ignored. Other profiles get the configurations
// linked by server id to their projects, so those that exist only on the device are left out, and
// one linked to two of the user's projects appears twice.
std::vector<Configuracion> DataService::GetConfiguracionesViewer(std::int32_t idUser, const std::string& profileUser)
{
    if (profileUser == "editor")
        return Db().Table<Configuracion>();
    return Db().Query<Configuracion>(
        "SELECT configuracion.Local_Id, Sincronizado, Asignado, Id, configuracion.User_Id, Uuid, Nombre, Descripcion, "
        "Binario_Escena, Nombre_Escena, Binario_Imagen, Nombre_Imagen, Version, Created_At, Updated_At "
        "FROM proyecto_user, configuracion_proyecto, configuracion WHERE proyecto_user.user_id = ? "
        "AND proyecto_user.proyecto_id == configuracion_proyecto.proyecto_id "
        "AND id > 0 AND id == configuracion_proyecto.configuracion_id",
        idUser);
}

// Returns ids, not a count: those linked to the project that also have a row in configuracion.
// TotalConfiguracionesEnProyecto reads the links alone, so it can include ids not stored here and
// the 0 of device-made links.
std::vector<std::int32_t> DataService::TotalConfiguracionesEnProyectoLocales(std::int32_t idProyecto)
{
    return ToInt32(Db().QueryIntegers("SELECT id FROM configuracion, configuracion_proyecto "
                                      "WHERE proyecto_id == ? AND id > 0 AND id == configuracion_id",
                                      idProyecto));
}

std::vector<std::int32_t> DataService::TotalConfiguracionesEnProyecto(std::int32_t idProyecto)
{
    return ToInt32(
        Db().QueryIntegers("SELECT configuracion_id FROM configuracion_proyecto WHERE proyecto_id == ?", idProyecto));
}

// ---- project links ----

void DataService::CreateConfiguracion_Proyecto(Configuracion_Proyecto& configuracion_Proyecto)
{
    Db().Insert(configuracion_Proyecto);
}

void DataService::CreateConfiguracion_Proyecto(std::vector<Configuracion_Proyecto>& arrayConfiguraciones_Proyectos)
{
    Db().InsertAll(arrayConfiguraciones_Proyectos);
}

namespace {
// The links that came from the server; those made on the device stay.
constexpr std::string_view kServerLinks = "Local_Id == 0";
} // namespace

int DataService::DeleteConfiguracion_Proyecto()
{
    return Db().Execute("DELETE FROM configuracion_proyecto WHERE " + std::string(kServerLinks));
}

// The > 0 tests matter: a configId of 0 would otherwise delete every device-made link, and a
// localId of 0 every server link.
int DataService::DeleteConfiguracion_Proyecto(std::int32_t configId, std::int32_t localId)
{
    return Db().Execute("DELETE FROM configuracion_proyecto WHERE (Configuracion_Id == ? AND Configuracion_Id > 0) "
                        "OR (Local_Id == ? AND Local_Id > 0)",
                        configId, localId);
}

// Moves the configuration's existing link to the project or, if it has none, creates one and marks
// the configuration as assigned.
void DataService::UpdateConfiguracion_ProyectoByLocalId(std::int32_t localId, std::int32_t proyectoId)
{
    // Local_Id 0 marks the links from the server, so letting 0 through would move all of them to
    // this project.
    if (localId <= 0)
        throw DatabaseError("No stored configuration has the local key " + std::to_string(localId),
                            DatabaseError::CODE_MISUSE);
    Atomically([&] {
        SQLiteConnection& db = Db();
        if (db.Execute("UPDATE configuracion_proyecto SET proyecto_id = ? WHERE Local_Id == ?", proyectoId, localId)
            != 0)
            return;
        // The link and the assigned flag change in one savepoint, so they cannot disagree after a
        // failure.
        db.Execute("INSERT INTO configuracion_proyecto(configuracion_id, proyecto_id, local_id) VALUES(0, ?, ?)",
                   proyectoId, localId);
        db.Execute("UPDATE configuracion SET asignado = 1 WHERE local_id = ?", localId);
    });
}

// The lowest rowid wins when both keys match different links. A missing link is an exception, not
// a zero result, so callers must expect it.
std::int32_t DataService::GetConfiguracion_ProyectoById(std::int32_t idLocal, std::int32_t idOnline)
{
    auto project = Db().ExecuteScalar("SELECT Proyecto_Id FROM configuracion_proyecto "
                                      "WHERE (Local_Id == ? AND Local_Id > 0) "
                                      "OR (Configuracion_Id == ? AND Configuracion_Id > 0) ORDER BY rowid LIMIT 1",
                                      idLocal, idOnline);
    if (!project)
        throw DatabaseError("No project link for the configuration with local key " + std::to_string(idLocal)
                                + " or server id " + std::to_string(idOnline),
                            DatabaseError::CODE_ERROR);
    return static_cast<std::int32_t>(*project);
}

// ---- zones and projects ----

std::vector<Zona> DataService::GetZonas() { return Db().Table<Zona>(); }

std::vector<Proyecto> DataService::GetProyectByZona(std::int32_t idZona)
{
    return Db().Query<Proyecto>(
        "SELECT id, nombre, zona_id, created_at, updated_at FROM proyecto WHERE zona_id == ? ORDER BY nombre ASC",
        idZona);
}

std::vector<Proyecto> DataService::GetProyectByZonaAndDiferentProyect(std::int32_t idZona, std::int32_t idProyecto)
{
    return Db().Query<Proyecto>("SELECT id, nombre, zona_id, created_at, updated_at FROM proyecto "
                                "WHERE zona_id == ? AND id != ? ORDER BY nombre ASC",
                                idZona, idProyecto);
}

// Empties the whole table, as do the two methods below. No transaction is opened here: a caller
// that deletes and then refills should hold a savepoint round both, or a failure in between leaves
// the table empty.
int DataService::DeleteZonas() { return Db().Execute("DELETE FROM zona"); }

int DataService::DeleteProyectos() { return Db().Execute("DELETE FROM proyecto"); }

int DataService::DeleteProyectos_Users() { return Db().Execute("DELETE FROM proyecto_user"); }

void DataService::CreateZonas(std::vector<Zona>& arrayZonas) { Db().InsertAll(arrayZonas); }

void DataService::CreateProyectos(std::vector<Proyecto>& arrayProyectos) { Db().InsertAll(arrayProyectos); }

void DataService::CreateProyectos_Users(std::vector<Proyecto_User>& arrayProyectos_Users)
{
    Db().InsertAll(arrayProyectos_Users);
}

// The condition "1" covers the whole table. For links only the server's are compared, so
// device-made ones do not count as a difference. The checks stop at the first table that differs.
bool DataService::MirrorHolds(const std::vector<Zona>& zonas, const std::vector<Proyecto>& proyectos,
                              const std::vector<Configuracion_Proyecto>& serverLinks,
                              const std::vector<Proyecto_User>& proyectosUsers)
{
    SQLiteConnection& db = Db();
    return db.HoldsAsRewritten("1", zonas) && db.HoldsAsRewritten("1", proyectos)
        && db.HoldsAsRewritten(kServerLinks, serverLinks) && db.HoldsAsRewritten("1", proyectosUsers);
}

// ---- consistency after a synchronisation ----

int DataService::CheckMistakesEditor()
{
    // The IS NOT NULL test is needed because a single NULL in the list would make NOT IN true for
    // no row, and nothing would be corrected.
    return Db().Execute("UPDATE configuracion SET sincronizado = 0, asignado = 0, id = -1, version = -1 "
                        "WHERE sincronizado = 1 AND id NOT IN (SELECT configuracion_id FROM configuracion_proyecto "
                        "WHERE configuracion_id IS NOT NULL AND configuracion_id > 0)");
}

// Unlike the editor's check, this deletes. It first drops project memberships of users without a
// stored session, then configurations without a link by server id, including those with id -1. The
// links must be up to date before the call: with no links, every configuration goes.
void DataService::CheckMistakesViewer()
{
    SQLiteConnection& db = Db();
    db.Execute("DELETE FROM proyecto_user WHERE user_id NOT IN "
               "(SELECT user_id FROM proyecto_user, session WHERE id == proyecto_user.user_id)");
    db.Execute("DELETE FROM configuracion WHERE id NOT IN "
               "(SELECT id FROM configuracion, configuracion_proyecto WHERE id > 0 AND id == configuracion_id)");
}

// ---- sessions ----

std::optional<Session> DataService::ExistUser(const std::string& user, const std::string& password)
{
    return Db().FindWithQuery<Session>(
        "SELECT * FROM session WHERE User_Name = ? AND User_Password = ? ORDER BY rowid LIMIT 1", user, password);
}

// The flag is cleared on all rows before the new session is stored, so that at most one row
// answers GetLastSession; the caller sets the flag in the record. The savepoint keeps the former
// last session if the insert fails.
void DataService::CachedSession(const Session& session)
{
    Atomically([&] {
        Db().Execute("UPDATE SESSION SET LastSession = 0");
        Db().InsertOrReplace(session);
    });
}

std::optional<Session> DataService::GetLastSession()
{
    return Db().FindWithQuery<Session>("SELECT * FROM session WHERE LastSession = 1 ORDER BY rowid LIMIT 1");
}

std::vector<Session> DataService::GetSession() { return Db().Table<Session>(); }

// ---- custom lines ----

void DataService::CreateCustomLine(const CustomLineData& customLineData)
{
    // Serialised before the statement runs, so items that cannot be stored raise an error without
    // leaving a row.
    std::vector<std::uint8_t> bytes = SerializeItemList(customLineData.Items);
    Db().Execute("INSERT into custom_lines(name, id, remote, itemsData) VALUES(?,?,?,?)", customLineData.name,
                 customLineData.id, customLineData.remote, bytes);
}

// A row whose items cannot be decoded is logged and left out, so one damaged line does not hide
// the others. Row numbers start at 0 and are logged from 1.
std::vector<CustomLineData> DataService::GetCustomLines()
{
    return Db().QuerySkippingBadRows<CustomLineData>(
        "SELECT name, id, remote, itemsData FROM custom_lines", [](const std::exception& e, std::size_t row) {
            Log::Warning("Custom line " + std::to_string(row + 1) + " skipped: its items cannot be read: " + e.what());
        });
}

int DataService::DeleteCustomLine(const CustomLineData& customLineData)
{
    return Db().Execute("DELETE FROM custom_lines WHERE id == ?", customLineData.id);
}

// A rename deletes the row by id and inserts it again, so the items in the caller's object, not
// the stored ones, are what remains.
void DataService::RenameCustomLine(CustomLineData& customLineData, const std::string& newCustomLineName)
{
    std::string oldName = customLineData.name;
    try {
        Atomically([&] {
            DeleteCustomLine(customLineData);
            customLineData.name = newCustomLineName;
            CreateCustomLine(customLineData);
        });
    } catch (...) {
        // The savepoint restores the database only; the caller's object has to be put back by
        // hand.
        customLineData.name = oldName;
        throw;
    }
}

// Each line is inserted on its own, so a failure keeps the earlier ones unless the caller holds a
// savepoint.
void DataService::CreateCustomLines(const std::vector<CustomLineData>& customLines)
{
    for (const auto& line : customLines)
        CreateCustomLine(line);
}

std::vector<StoredCustomLine> DataService::GetStoredCustomLines()
{
    return Db().Query<StoredCustomLine>("SELECT Name, Id, Remote, ItemsData FROM custom_lines");
}

// Inserts the stored records directly, without passing the items through SerializeItemList as
// CreateCustomLine does.
void DataService::CreateStoredCustomLines(std::vector<StoredCustomLine>& customLines)
{
    for (auto& line : customLines)
        Db().Insert(line);
}

// ---- localization and messages ----

std::optional<Localization> DataService::GetLocalizationByLanguageId(std::int32_t idLanguage)
{
    return Db().FindWithQuery<Localization>(
        "SELECT * FROM localization WHERE loc_languageid = ? ORDER BY rowid LIMIT 1", idLanguage);
}

std::optional<Message> DataService::GetMessageByLanguageId(std::int32_t idLanguage, std::int32_t codeMessage)
{
    return Db().FindWithQuery<Message>("SELECT * FROM message WHERE msg_languageid = ? AND msg_code = ? LIMIT 1",
                                       idLanguage, codeMessage);
}

// ---- install and upgrade ----

std::optional<Application> DataService::GetAppVersion(SQLiteConnection& connection)
{
    // Reads from the connection passed in, not from Db(), so it can be used on a database other
    // than the service's own.
    return connection.FindWithQuery<Application>("SELECT * FROM application ORDER BY rowid LIMIT 1");
}

bool DataService::ExistsTableInDatabase(const std::string& tableName)
{
    // Only a known name ever reaches the statement text.
    auto known = std::find_if(kTables.begin(), kTables.end(), [&](const char* t) { return tableName == t; });
    if (known == kTables.end()) {
        Log::Info("Exception: " + tableName + " is not a table of the database");
        return false;
    }
    try {
        // A table name cannot be bound as a parameter, so the text is built from the entry in
        // kTables, not from the argument. Any failure of the query, a closed database included, is
        // reported as false.
        Db().ExecuteScalar(std::string("SELECT COUNT(*) FROM \"") + *known + "\"");
        return true;
    } catch (const std::exception& e) {
        Log::Info(std::string("Exception: ") + e.what());
        return false;
    }
}

std::vector<Configuracion> DataService::GetConfiguracion() { return Db().Table<Configuracion>(); }

std::vector<Configuracion_Proyecto> DataService::GetConfiguracion_Proyecto()
{
    return Db().Table<Configuracion_Proyecto>();
}

std::vector<Proyecto_User> DataService::GetProyecto_User() { return Db().Table<Proyecto_User>(); }

std::vector<Proyecto> DataService::GetProyecto() { return Db().Table<Proyecto>(); }

// Inserts configurations that carry keys from an earlier database and moves the device-made links
// to the new keys. The links must already be in configuracion_proyecto with their old keys. If 5
// becomes 7 and 7 becomes 2, links with 5 and 7 end as 7 and 2, and a link with the unknown key 9
// is dropped.
void DataService::CreateConfiguracionUpgrade(std::vector<Configuracion>& configuraciones)
{
    Atomically([&] {
        SQLiteConnection& db = Db();
        // A temporary table lives as long as the connection, so it may be left from an earlier
        // call and is emptied before use.
        db.Execute("CREATE TEMP TABLE IF NOT EXISTS upgrade_keys (old_key INTEGER PRIMARY KEY, new_key INTEGER)");
        db.Execute("DELETE FROM temp.upgrade_keys");
        for (auto& c : configuraciones) {
            // Saved now because Insert puts the new key in local_id.
            std::int32_t oldKey = c.local_id;
            NormaliseServerId(c);
            db.Insert(c);
            if (oldKey > 0)
                db.Execute("INSERT OR REPLACE INTO temp.upgrade_keys (old_key, new_key) VALUES (?, ?)", oldKey,
                           c.local_id);
        }
        // Must come before the update below, where a link without a matching old key would get
        // NULL as its Local_Id.
        int dropped = db.Execute("DELETE FROM configuracion_proyecto WHERE Local_Id > 0 "
                                 "AND Local_Id NOT IN (SELECT old_key FROM temp.upgrade_keys)");
        if (dropped > 0)
            Log::Warning("Dropped " + std::to_string(dropped)
                         + " project links whose configuration no longer exists");
        // One statement reads each link's old key once; changing the links key by key could turn 5
        // into 7 and then that same link into 2.
        db.Execute("UPDATE configuracion_proyecto SET Local_Id = "
                   "(SELECT new_key FROM temp.upgrade_keys WHERE old_key = configuracion_proyecto.Local_Id) "
                   "WHERE Local_Id > 0");
        db.Execute("DELETE FROM temp.upgrade_keys");
    });
}
