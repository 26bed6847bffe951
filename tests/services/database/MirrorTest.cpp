// Zones, projects, user links and the consistency checks after a synchronisation.

#include "tests/services/database/DatabaseFixture.h"

namespace {

// Covers the tables that mirror server data, and the two checks that repair them after a
// synchronisation. The list test stores zones, projects and user links through the service, reads
// them back filtered and sorted, then empties the tables. The editor check turns synchronised
// configurations that lost their server link into local ones, while the viewer check removes rows
// that no user known on the device can see. Both repair tests store their links before running the
// check, because the links decide which rows stay as they are.
class MirrorTest : public DatabaseTest {
protected:
    void Projects()
    {
        std::vector<Zona> zones(2);
        zones[0].id = 1;
        zones[0].nombre = "North";
        zones[1].id = 2;
        zones[1].nombre = "South";
        std::vector<Proyecto> projects(4);
        const char* names[] = {"Delta", "Alpha", "Charlie", "Bravo"};
        // Gives Delta, Alpha, Charlie and Bravo the ids 10 to 13. The first three belong to zone 1
        // and Bravo to zone 2; the names are out of alphabetical order so that sorting by the
        // queries shows.
        for (int i = 0; i < 4; ++i) {
            projects[i].id = 10 + i;
            projects[i].nombre = names[i];
            projects[i].zona_id = i < 3 ? 1 : 2;
            projects[i].created_at = "01/02/2024";
        }
        service->CreateZonas(zones);
        service->CreateProyectos(projects);
    }

    static std::vector<std::string> Names(const std::vector<Proyecto>& rows)
    {
        std::vector<std::string> names;
        for (const auto& r : rows)
            names.push_back(r.nombre);
        return names;
    }
};

TEST_F(MirrorTest, ZonesAndProjectsAreListedAndReplaced)
{
    Projects();
    auto zones = service->GetZonas();
    ASSERT_EQ(zones.size(), 2u);
    EXPECT_EQ(zones[0].nombre, "North");
    // Reading zones does not load their projects; the property stays unset.
    EXPECT_FALSE(zones[0].proyectos);
    EXPECT_EQ(Names(service->GetProyectByZona(1)), (std::vector<std::string>{"Alpha", "Charlie", "Delta"}));
    EXPECT_EQ(service->GetProyectByZona(1)[0].created_at, "01/02/2024");
    // Id 12 is Charlie, so the other two projects of zone 1 remain, still sorted by name.
    EXPECT_EQ(Names(service->GetProyectByZonaAndDiferentProyect(1, 12)), (std::vector<std::string>{"Alpha", "Delta"}));
    EXPECT_TRUE(service->GetProyectByZona(3).empty());
    EXPECT_EQ(service->GetProyecto().size(), 4u);

    EXPECT_EQ(service->DeleteZonas(), 2);
    EXPECT_EQ(service->DeleteProyectos(), 4);
    std::vector<Proyecto_User> users = {{10, 1}, {11, 1}};
    service->CreateProyectos_Users(users);
    EXPECT_EQ(service->GetProyecto_User().size(), 2u);
    EXPECT_EQ(service->DeleteProyectos_Users(), 2);
    EXPECT_TRUE(service->GetZonas().empty());
}

TEST_F(MirrorTest, CheckMistakesEditorTurnsOrphanedCopiesIntoLocalOnes)
{
    // Returns the record after it was stored, because the test needs the new local key for the
    // orphan's link.
    auto store = [&](const std::string& name, std::int32_t id, std::int32_t synced) {
        Configuracion c = ServerConfiguration(name, id, 3);
        c.sincronizado = synced;
        c.binario_escena = std::vector<std::uint8_t>{1, 2};
        service->CreateConfiguracion(c);
        return c;
    };
    store("Still linked", 50, 1);
    Configuracion orphan = store("Orphan", 51, 1);
    store("Local, same id as an orphan would have", 52, 0);
    // Configuration 51 is linked only through its local key. That does not count as a server link,
    // so it is an orphan.
    std::vector<Configuracion_Proyecto> links = {{50, 3, 0}, {0, 3, orphan.local_id}};
    service->CreateConfiguracion_Proyecto(links);

    EXPECT_EQ(service->CheckMistakesEditor(), 1);
    auto row = service->CheckNombreConfiguracion("Orphan");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->sincronizado, 0);
    EXPECT_EQ(row->asignado, 0);
    EXPECT_EQ(row->id, -1);
    EXPECT_EQ(row->version, -1);
    EXPECT_EQ(row->binario_escena, (std::vector<std::uint8_t>{1, 2})); // layout kept
    EXPECT_EQ(Count("Configuracion_Proyecto"), 2);                     // local link kept
    EXPECT_EQ(service->CheckNombreConfiguracion("Still linked")->id, 50);
    auto untouched = service->CheckNombreConfiguracion("Local, same id as an orphan would have");
    // Number 52 has no server link either, but it is not marked as synchronised, so it keeps its
    // id and version 3.
    EXPECT_EQ(untouched->id, 52);
    EXPECT_EQ(untouched->version, 3);
}

TEST_F(MirrorTest, CheckMistakesViewerKeepsOnlyWhatTheDevicesUsersSee)
{
    Session known;
    known.id = 1;
    // Stores user 1 as a login of this device; user 2 gets no session and so counts as unknown.
    service->CachedSession(known);
    std::vector<Proyecto_User> users = {{3, 1}, {4, 2}};
    service->CreateProyectos_Users(users);
    for (std::int32_t id : {60, 61}) {
        Configuracion c = ServerConfiguration("C" + std::to_string(id), id);
        service->CreateConfiguracion(c);
    }
    // Only configuration 60 is linked to project 3, which user 1 may see. Configuration 61 has no
    // link and must be gone after the check.
    std::vector<Configuracion_Proyecto> links = {{60, 3, 0}};
    service->CreateConfiguracion_Proyecto(links);

    service->CheckMistakesViewer();
    auto left = service->GetProyecto_User();
    ASSERT_EQ(left.size(), 1u); // user 2 never logged in here
    EXPECT_EQ(left[0].user_id, 1);
    auto configurations = service->GetConfiguracion();
    ASSERT_EQ(configurations.size(), 1u);
    EXPECT_EQ(configurations[0].id, 60);
}

} // namespace
