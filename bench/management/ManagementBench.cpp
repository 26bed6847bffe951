// The Server tab's two hot paths, on a real SQLite file and the reference
// server in this process over loopback.
//
// Goals: merging 5,000 server configurations with 5,000 on the device
// (parsed answer to the ordered list, BM_MergeServerAnswer): under 20 ms;
// BM_CurrentClientListFromTheFile adds the device's own reads for scale. Downloading and storing
// 100 configurations of 2.4 MB, each through the whole chain a press of a
// row's Download button starts (re-login, synchronisation, the check, the
// three requests, the store, the synchronisation after it): under 5 s. The
// download bench also counts the waiting panel's raises and lowers per
// press and fails unless each raise is lowered exactly once.

#include "bench/support/BenchLayout.h"
#include "engine/core/Culture.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Toggle.h"
#include "server/ConfigServer.h"
#include "server/SeedFile.h"
#include "server/ServerStore.h"
#include "services/LayoutRecord.h"
#include "services/database/DatabaseManager.h"
#include "services/database/DataService.h"
#include "services/hub/HubBuilder.h"
#include "services/hub/Managers.h"
#include "services/loader/LoaderManager.h"
#include "services/localization/LocalizationManager.h"
#include "services/online/OnlineManager.h"
#include "services/session/SessionManager.h"
#include "services/session/SessionServicesBuilder.h"
#include "windows/configuration/ConfigurationTabs.h"
#include "windows/edit/Ticket.h"
#include "windows/management/TicketActionsOnline.h"
#include "windows/management/TicketContentOnline.h"
#include "windows/management/WindowManagement.h"
#include "windows/scenes/WindowsScene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// One editor user who belongs to projects 11 and 12 of zone 1. The download bench logs in as this
// user, uploads to project 11 and selects zone 1, so these values must change together with the
// ones it uses.
constexpr const char* SEED = R"({
  "users": [{"id": 1, "name": "Bench", "email": "bench@test.vesk", "password": "bench-pass", "profile": "editor", "admin": 0}],
  "zonas": [{"id": 1, "nombre": "Norte", "proyectos": [{"id": 11, "nombre": "Once"}, {"id": 12, "nombre": "Doce"}]}],
  "proyectos_users": [{"proyecto_id": 11, "user_id": 1}, {"proyecto_id": 12, "user_id": 1}]
})";

// Finds the package folder. The environment variable wins when it is set and not empty; otherwise
// the path is worked out from the running executable with its symlinks resolved, so the working
// directory has no influence.
std::filesystem::path PackageFolder()
{
    if (const char* env = std::getenv("VESK_PACKAGE_DIR"); env && *env)
        return env;
    // bench/bench_management -> package/
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "package";
}

// The process id and a random number in the name keep parallel and repeated runs out of each
// other's files. The caller has to remove the folder.
std::filesystem::path TempFolder(const char* name)
{
    std::filesystem::path folder = std::filesystem::temp_directory_path()
        / (std::string(name) + "-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device {}()));
    std::filesystem::create_directories(folder);
    return folder;
}

// Drives the frame loop by hand until the condition holds. It is tested before the first frame, so
// a condition that is already true runs no frame at all. The cap is measured in real time, while
// each frame is passed a step of 0.01 however long it took. A chain that stalls ends in an
// exception instead of a hang.
template <class Pred>
void RunUntil(Pred done, std::chrono::seconds cap = std::chrono::seconds(60))
{
    const auto end = std::chrono::steady_clock::now() + cap;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            throw std::runtime_error("nothing happened within the time allowed");
        FrameLoop::RunFrame(0.01f);
    }
}

std::string Name(int i)
{
    // Mixed case and accents, so the collation does real work.
    static const char* stems[] = {"Nave", "ñandú", "Árbol", "línea", "Zona", "espuma", "Élite", "bloque"};
    char buffer[64];
    // 7919 shares no factor with 100000, so the numbers scatter without repeating for i below
    // 100000. For example, i = 13 takes stem 13 % 8 = 5 and number 102947 % 100000, which gives
    // "espuma 02947".
    std::snprintf(buffer, sizeof buffer, "%s %05d", stems[i % 8], (i * 7919) % 100000);
    return buffer;
}

// ---- merge ----

// A real database file with 5,000 configurations on the device for client
// 11 (half of them copies of server configurations, half only on the
// device) and the server's parsed answer of 5,000 configurations.
class MergeFixture {
public:
    static constexpr int kServer = 5000;
    static constexpr int kDevice = 5000;

    // Sets the process-wide culture, because the merge orders names by it, then fills the database
    // file and the in-memory answer. The culture stays set until the destructor resets it.
    MergeFixture() : folder(TempFolder("vesk-merge-bench"))
    {
        auto culture = std::make_shared<Culture>();
        culture->SetCollationLocale("es");
        Culture::SetCurrent(culture);
        data = std::make_unique<DataService>("veskConfigurator.db", folder, PackageFolder());
        data->OpenDatabase();
        SaveData layout;
        layout.mapWidth = 40;
        const std::vector<std::uint8_t> bytes = SerializeSaveData(layout);
        // The rows and their links are written between this transaction point and its release, as
        // one unit of work instead of thousands of small ones.
        data->SaveTransactionPoint();
        std::vector<Configuracion_Proyecto> links;
        for (int i = 0; i < kDevice; ++i) {
            Configuracion c;
            // Names start at Name(5000), past those of the server records, so a device copy and
            // the server record with the same id carry different names.
            c.nombre = Name(i + kServer);
            c.binario_escena = bytes;
            c.asignado = 1;
            // Even i makes a copy of a server record, odd i a row known only to the device. So i =
            // 0 gets id 1 at version 3, and i = 1 gets id -1 at version -1. The copies take the
            // odd ids 1 to 4999, half of the server's 1 to 5000.
            c.id = i % 2 == 0 ? i + 1 : -1;
            c.version = i % 2 == 0 ? 3 : -1;
            c.sincronizado = i % 2 == 0 ? 1 : 0;
            data->CreateConfiguracion(c);
            // The link is made after the configuration is created because a device-only row has no
            // server id and is linked by its local_id, which is read from c only after the create
            // call.
            Configuracion_Proyecto link;
            link.proyecto_id = 11;
            if (c.id > 0)
                link.configuracion_id = c.id;
            else
                link.local_id = c.local_id;
            links.push_back(link);
        }
        data->CreateConfiguracion_Proyecto(links);
        data->ReleaseTransactionPoint();
        // The answer covers ids 1 to 5000 at version 5, ahead of the version 3 of each copy on the
        // device. These records carry no layout bytes and are not written to the file.
        for (int i = 0; i < kServer; ++i) {
            Configuracion c;
            c.id = i + 1;
            c.nombre = Name(i);
            c.version = 5;
            answer.push_back(c);
        }
    }
    ~MergeFixture()
    {
        // The data service goes first so that the database is let go before its folder is deleted.
        // The error code overload keeps a failed deletion from throwing out of the destructor.
        data.reset();
        Culture::Reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::filesystem::path folder;
    std::unique_ptr<DataService> data;
    std::vector<Configuracion> answer;
};

// From the parsed answer to the ordered list: the local copies read from
// the file, each server record annotated, the whole ordered by name in the
// culture's collation (the device-only rows were read before the request).
void BM_MergeServerAnswer(benchmark::State& state)
{
    MergeFixture fixture;
    // Read once, outside the timed loop, as the starting content of each iteration's list.
    const std::vector<Configuracion> deviceOnly = fixture.data->GetConfiguracionesLocalesByProyecto(11);
    std::size_t rows = 0;
    for (auto _ : state) {
        // The merge changes the list in place, so each iteration needs a fresh copy; without it,
        // one merge would run on the result of the last. Copying the rows is kept out of the
        // measured time.
        state.PauseTiming();
        std::vector<Configuracion> list = deviceOnly;
        state.ResumeTiming();
        TicketContentOnline::MergeServerConfigurations(*fixture.data, list, fixture.answer);
        rows = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_MergeServerAnswer)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole fill of the current client's list without the request: the
// version map and the device-only rows (with their layout bytes) read too.
void BM_CurrentClientListFromTheFile(benchmark::State& state)
{
    MergeFixture fixture;
    for (auto _ : state) {
        std::map<std::int32_t, std::int32_t> versions;
        // Rows that share an id leave one entry, holding the version read last. The map is built
        // for its cost alone and is not passed to the merge.
        for (const Configuracion& c : fixture.data->GetConfiguracionesVersion())
            versions[c.id] = c.version;
        std::vector<Configuracion> list = fixture.data->GetConfiguracionesLocalesByProyecto(11);
        TicketContentOnline::MergeServerConfigurations(*fixture.data, list, fixture.answer);
        benchmark::DoNotOptimize(list.data());
        benchmark::DoNotOptimize(versions.size());
    }
}
BENCHMARK(BM_CurrentClientListFromTheFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- download chain ----

void BM_DownloadChain(benchmark::State& state)
{
    constexpr int kConfigurations = 100;
    // The frame loop, the managers and the session keep static state, so it is cleared here and
    // again at the end to keep other benches in the process apart from this one.
    FrameLoop::Reset();
    Managers::ResetStatics();
    SessionManager::ResetStatics();
    const std::filesystem::path serverFolder = TempFolder("vesk-mgmt-server");
    const std::filesystem::path dataFolder = TempFolder("vesk-mgmt-data");
    {
        // The store and the server live in this inner scope so that both are destroyed before
        // their folder is removed below.
        ServerStore store(serverFolder / "server.db");
        store.ApplySeed(SeedFile::Parse(SEED), 1000);
        ServerSettings serverSettings;
        serverSettings.hashIterations = 1000;
        ConfigServer server(store, serverSettings);
        // Binding comes before the thread starts because the port it returns goes into the
        // client's base address. Run occupies its own thread and uses the server by reference, so
        // the thread must be joined before this scope ends.
        const int port = server.Bind();
        std::thread serving([&server] { server.Run(); });

        HubConfig config;
        config.dataFolder = dataFolder;
        config.packageFolder = PackageFolder();
        config.settings.serverBaseAddress = "http://127.0.0.1:" + std::to_string(port);
        config.settings.passPhrase = "bench pass phrase";
        config.settings.salt = "0123456789abcdef";
        config.settings.initialisationVector = "fedcba9876543210";
        Managers* hub = BuildHub(config);
        // The order matters from here: the file name is set before the manager is initialised, and
        // the data service is opened before the session services are built and the texts are read.
        hub->database->databaseName = Managers::DatabaseFileName();
        hub->database->InitializeDatabaseManager();
        hub->database->dataservice->OpenDatabase();
        BuildSessionServices(hub, hub->gameObject(), config.settings);
        if (auto document = hub->database->dataservice->GetLocalizationByLanguageId(2))
            hub->localization->LoadLocalizedTextFromDatabase(document->loc_json);

        bool loggedIn = false;
        hub->sessionManager->LoginSession("bench@test.vesk", "bench-pass",
                                          [&](const std::optional<Error>& e) { loggedIn = !e; });
        // Waits on the session's own flag, since the uploads below use the token held in that
        // session.
        RunUntil([&] { return SessionManager::session.isLogged; });
        const std::vector<std::uint8_t> layout = LargeRackRecord();
        for (int i = 0; i < kConfigurations; ++i) {
            Configuracion c;
            c.id = -1;
            c.user_id = 1;
            c.uuid = hub->database->GenerateNewUUID();
            c.nombre = Name(i);
            c.binario_escena = layout;
            c.SetNombre_Escena();
            // The callback writes to this local by reference, so the wait below must finish before
            // the iteration ends. It is set on any result, even a failed upload; a missing
            // configuration shows up later, when the wait for 100 rows runs out of time.
            bool done = false;
            hub->online->UploadConfiguration(c, 11, SessionManager::session.token,
                                             [&](const OnlineResult<Configuracion>&) { done = true; });
            RunUntil([&] { return done; });
        }

        Proyecto project;
        project.id = 11;
        project.zona_id = 1;
        project.nombre = "Once";
        Zona zone;
        zone.id = 1;
        zone.nombre = "Norte";
        // Zone and project are selected before the windows are built, and match the project the
        // uploads went to.
        hub->sessionManager->currentZone = zone;
        hub->sessionManager->currentProject = project;
        BuildWindowsScene();
        LoaderManager& loader = *hub->loader;
        auto quiet = [&] { return loader.waitPanelCounter == 0; };
        // A few frames run first, because the counter can still be zero before the new scene has
        // started any work, and the wait would then return at once.
        FrameLoop::RunFrames(3, 0.01f);
        RunUntil(quiet);
        ConfigurationTabs* tabs = FindObjectOfType<ConfigurationTabs>();
        tabs->toggleManagementWindow->SetIsOn(true);
        TicketContentOnline* list = FindObjectOfType<TicketContentOnline>();
        // Collects the live rows afresh on each call. Rows that are inactive or already marked for
        // destruction can still be children of the list, and would otherwise be counted or
        // pressed.
        auto rows = [&] {
            std::vector<TicketActionsOnline*> out;
            Transform* t = list->transform();
            for (int i = 0; i < t->childCount(); ++i)
                if (GameObject* row = t->GetChild(i)->gameObject(); row->activeSelf() && !row->destroyRequested())
                    out.push_back(row->GetComponent<TicketActionsOnline>());
            return out;
        };
        RunUntil([&] { return quiet() && rows().size() == kConfigurations; });
        FrameLoop::RunFrames(3, 0.01f); // the rows start

        std::uint64_t unbalanced = 0;
        for (auto _ : state) {
            // The range is evaluated once per pass, so the presses walk the rows as they stood
            // before the first one.
            for (TicketActionsOnline* row : rows()) {
                // Both counters are running totals, so each press is judged by its differences.
                // Going from 4 to 7 raises and from 4 to 7 lowers is balanced; 3 raises against 2
                // lowers is not, nor is a press that raised nothing.
                const std::uint64_t raised = loader.waitPanelRaises;
                const std::uint64_t lowered = loader.waitPanelLowers;
                row->DownloadTicketButton();
                // A zero counter alone could also be a gap between two steps of the chain, so the
                // row's own transaction must have ended too.
                RunUntil([&] { return quiet() && !row->onlineTransactionActive; });
                if (loader.waitPanelRaises - raised != loader.waitPanelLowers - lowered
                    || loader.waitPanelRaises == raised)
                    ++unbalanced;
            }
        }
        state.counters["unbalanced_presses"] = static_cast<double>(unbalanced);
        // SkipWithError marks the run as failed but does not leave the function, so the shutdown
        // below still takes place.
        if (unbalanced != 0)
            state.SkipWithError("a press did not lower each raise of the waiting panel exactly once");
        // Counts the device rows that have a server id. The uploads did not go through the
        // device's store here, so these rows come from the downloads.
        std::size_t stored = 0;
        for (const Configuracion& c : hub->database->dataservice->GetConfiguracionesVersion())
            stored += c.id > 0;
        if (stored != kConfigurations)
            state.SkipWithError("not every configuration was stored");

        // The client side is torn down while the server still runs. Stop then lets Run return, and
        // the join must follow, because destroying a joinable thread ends the process.
        FrameLoop::Reset();
        Managers::ResetStatics();
        SessionManager::ResetStatics();
        server.Stop();
        serving.join();
    }
    std::error_code ec;
    std::filesystem::remove_all(serverFolder, ec);
    std::filesystem::remove_all(dataFolder, ec);
}
// One iteration already covers all 100 downloads, so the reported time is for the whole set. A
// second pass would find them already stored and measure something else.
BENCHMARK(BM_DownloadChain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
