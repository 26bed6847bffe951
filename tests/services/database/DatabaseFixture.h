#pragma once

#include "engine/core/Culture.h"
#include "services/database/DataService.h"
#include "services/database/RecordMappings.h"
#include "services/database/SQLiteConnection.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder()
    {
        std::random_device random;
        _path = std::filesystem::temp_directory_path()
            / ("vesk-db-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(_path);
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

// The package folder the build wrote the pre-filled database to.
inline std::filesystem::path PackageFolder()
{
    if (const char* env = std::getenv("VESK_PACKAGE_DIR"); env && *env)
        return env;
    return VESK_PACKAGE_DIR_DEFAULT;
}

inline constexpr const char* kEditorDatabase = "veskConfigurator.db";

// A DataService opened on a copy of the packaged database in a fresh data
// folder, with a fixed calendar day.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Culture::SetCurrent(std::make_shared<FixedDateCulture>(CalendarDate{2024, 3, 7}));
        service = std::make_unique<DataService>(kEditorDatabase, data.path(), PackageFolder());
        service->OpenDatabase();
    }
    void TearDown() override
    {
        service.reset();
        Culture::Reset();
    }

    SQLiteConnection& db() { return *service->Connection(); }

    // A configuration as the windows make one: never uploaded.
    static Configuracion LocalConfiguration(const std::string& nombre, const std::string& uuid = "")
    {
        Configuracion c;
        c.id = -1;
        c.version = -1;
        c.nombre = nombre;
        c.uuid = uuid;
        c.SetNombre_Escena();
        c.SetNombre_Imagen();
        return c;
    }

    // A configuration as downloaded from the server.
    static Configuracion ServerConfiguration(const std::string& nombre, std::int32_t id, std::int32_t version = 1)
    {
        Configuracion c;
        c.id = id;
        c.version = version;
        c.sincronizado = 1;
        c.asignado = 1;
        c.nombre = nombre;
        return c;
    }

    std::int64_t Count(const std::string& table)
    {
        return db().ExecuteScalar("SELECT COUNT(*) FROM \"" + table + "\"").value_or(-1);
    }

    TempFolder data;
    LogCapture log;
    std::unique_ptr<DataService> service;
};
