#pragma once

// The service hub of the benchmarks that store what they measure: its
// database is a fresh copy of the packaged file in a data folder of its own,
// which goes with it.

#include "services/database/DataService.h"
#include "services/database/DatabaseManager.h"
#include "services/hub/HubBuilder.h"
#include "services/hub/Managers.h"
#include "services/session/SessionManager.h"
#include "services/session/SessionServicesBuilder.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

// VESK_PACKAGE_DIR, else the package folder beside bench/.
inline std::filesystem::path BenchPackageFolder()
{
    if (const char* env = std::getenv("VESK_PACKAGE_DIR"); env && *env)
        return env;
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "package";
}

class BenchHub {
public:
    // `name` tells the data folder apart (and seeds nothing).
    explicit BenchHub(const std::string& name)
        : _folder(std::filesystem::temp_directory_path()
              / ("vesk-" + name + "-bench-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}())))
    {
        Managers::ResetStatics();
        SessionManager::ResetStatics();
        std::filesystem::create_directories(_folder);
        HubConfig config;
        config.dataFolder = _folder;
        config.packageFolder = BenchPackageFolder();
        config.settings.serverBaseAddress = "http://127.0.0.1:9"; // nothing listens
        config.settings.passPhrase = "bench-pass-phrase1";
        config.settings.salt = "bench-salt-00001";
        config.settings.initialisationVector = "bench-iv-0000001";
        hub = BuildHub(config);
        if (!hub->sessionManager)
            BuildSessionServices(hub, hub->gameObject(), config.settings);
        hub->database->databaseName = Managers::DatabaseFileName();
        hub->database->InitializeDatabaseManager();
        data().OpenDatabase();
    }
    ~BenchHub()
    {
        Managers::ResetStatics();
        SessionManager::ResetStatics();
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }
    BenchHub(const BenchHub&) = delete;
    BenchHub& operator=(const BenchHub&) = delete;

    DataService& data() { return *hub->database->dataservice; }

    Managers* hub = nullptr;

private:
    std::filesystem::path _folder;
};
