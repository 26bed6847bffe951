#pragma once

#include "services/database/DataService.h"
#include "services/database/SQLiteConnection.h"
#include "tests/services/database/DatabaseFixture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A data folder holding a user's database file of a chosen version, with a
// few rows of every kind, and a way to read those rows back from any file.
class UserDatabaseFile {
public:
    TempFolder data;
    const std::string name = kEditorDatabase;

    std::filesystem::path DbPath() const { return data.path() / name; }
    std::filesystem::path OldPath() const { return data.path() / "veskConfiguratorOld.db"; }

    std::unique_ptr<DataService> NewService()
    {
        return std::make_unique<DataService>(name, data.path(), PackageFolder());
    }

    // The user's file: the packaged one with its version row set and rows
    // added. Configuration keys start at `firstKey`, so that they overlap
    // the keys a fresh file gives out.
    void MakeUserFile(const std::string& appVersion, const std::string& dbVersion, int firstKey = 7)
    {
        auto s = NewService();
        s->OpenDatabase();
        SQLiteConnection& db = *s->Connection();
        db.Execute("DELETE FROM Application");
        db.Execute("INSERT INTO Application (app_applicationversion, app_databaseversion) VALUES (?, ?)", appVersion,
                   dbVersion);
        db.Execute("INSERT INTO sqlite_sequence (name, seq) VALUES ('Configuracion', ?)", firstKey - 1);
        Zona z;
        z.id = 1;
        z.nombre = "North";
        std::vector<Zona> zonas{z};
        s->CreateZonas(zonas);
        for (int i = 0; i < 3; ++i) {
            Configuracion c;
            c.id = i == 0 ? 50 : -1;
            c.version = i == 0 ? 2 : -1;
            c.nombre = "Plant " + std::to_string(i);
            c.uuid = "uuid-" + std::to_string(i);
            c.binario_escena = std::vector<std::uint8_t>{1, 2, static_cast<std::uint8_t>(i)};
            s->CreateConfiguracion(c);
            if (i > 0) {
                Configuracion_Proyecto link;
                link.local_id = c.local_id;
                link.proyecto_id = 3 + i;
                s->CreateConfiguracion_Proyecto(link);
            }
        }
        Session session;
        session.id = 9;
        session.name = "ana@example.com";
        session.password = "c2VjcmV0";
        session.lastSession = 1;
        s->CachedSession(session);
    }

    // Runs `sql` on the user's file as it lies in the data folder.
    void Change(const std::string& sql)
    {
        auto s = NewService();
        s->Connect(DbPath());
        s->Connection()->Execute(sql);
    }

    struct Snapshot {
        std::vector<std::string> names;                 // configurations by local key
        std::vector<std::pair<std::string, int>> links; // configuration name -> project
        int sessions = 0;
        int zonas = 0;
        std::string appVersion;
    };

    Snapshot Read(const std::filesystem::path& file)
    {
        auto s = NewService();
        s->Connect(file);
        SQLiteConnection& db = *s->Connection();
        Snapshot snap;
        snap.names = db.QueryTexts("SELECT nombre FROM Configuracion ORDER BY local_id");
        for (auto& c : s->GetConfiguracion())
            for (auto& l : s->GetConfiguracion_Proyecto())
                if (l.local_id == c.local_id && l.local_id > 0)
                    snap.links.emplace_back(c.nombre, l.proyecto_id);
        snap.sessions = static_cast<int>(db.ExecuteScalar("SELECT COUNT(*) FROM Session").value_or(-1));
        snap.zonas = static_cast<int>(db.ExecuteScalar("SELECT COUNT(*) FROM Zona").value_or(-1));
        auto v = DataService::GetAppVersion(db);
        snap.appVersion = v ? v->app_applicationversion : "";
        return snap;
    }

    const std::vector<std::string> kNames{"Plant 0", "Plant 1", "Plant 2"};
    const std::vector<std::pair<std::string, int>> kLinks{{"Plant 1", 4}, {"Plant 2", 5}};
};
