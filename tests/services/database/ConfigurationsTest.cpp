// The configuration operations of the database service.

#include "tests/services/database/DatabaseFixture.h"

namespace {

class ConfigurationsTest : public DatabaseTest {
protected:
    // Takes its argument by value and returns the copy that CreateConfiguracion has given a
    // local_id. The caller's own object stays without the new key, so a test that needs the key
    // must use the returned value.
    Configuracion Store(Configuracion c)
    {
        service->CreateConfiguracion(c);
        return c;
    }

    // A link names its configuration either by server id, with localId 0, or by local key, with
    // configuracionId 0. The tests use both forms, for example Link(10, 3, 0) and Link(0, 3,
    // local.local_id).
    void Link(std::int32_t configuracionId, std::int32_t proyectoId, std::int32_t localId)
    {
        Configuracion_Proyecto link;
        link.configuracion_id = configuracionId;
        link.proyecto_id = proyectoId;
        link.local_id = localId;
        service->CreateConfiguracion_Proyecto(link);
    }

    // Keeps the order of the rows, so comparing the result with a list also checks how the service
    // sorted them.
    static std::vector<std::string> Names(const std::vector<Configuracion>& rows)
    {
        std::vector<std::string> names;
        for (const auto& r : rows)
            names.push_back(r.nombre);
        return names;
    }
};

TEST_F(ConfigurationsTest, CreateUpdateAndDeleteByLocalKey)
{
    Configuracion c = LocalConfiguration("Plant", "11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(service->CreateConfiguracion(c), 1);
    // Creating the row writes its key into the passed object; the update and the deletes below
    // address the row through that key.
    EXPECT_GT(c.local_id, 0);

    c.descripcion = "Second hall";
    c.binario_escena = std::vector<std::uint8_t>(1000, 7);
    c.updated_at = "changed";
    EXPECT_EQ(service->UpdateConfiguracion(c), 1);
    // The row is read again by its uuid, so the checks see what was stored and not the object
    // still in memory.
    auto stored = service->CheckUUIDConfiguracion(c.uuid);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->local_id, c.local_id);
    EXPECT_EQ(stored->descripcion, "Second hall");
    EXPECT_EQ(stored->binario_escena, c.binario_escena);
    EXPECT_EQ(stored->updated_at, "changed");
    EXPECT_EQ(stored->nombre_escena, c.uuid + ".dat");

    EXPECT_EQ(service->DeleteConfiguracion(c.local_id), 1);
    // Deleting a key that is already gone reports 0 rows and does not throw.
    EXPECT_EQ(service->DeleteConfiguracion(c.local_id), 0);
    EXPECT_FALSE(service->CheckUUIDConfiguracion(c.uuid));
}

TEST_F(ConfigurationsTest, AServerIdOfZeroOrLessIsStoredAsMinusOne)
{
    for (std::int32_t id : {0, -1, -7}) {
        Configuracion c = LocalConfiguration("Plant " + std::to_string(id));
        c.id = id;
        service->CreateConfiguracion(c);
        EXPECT_EQ(c.id, -1);
        // Creating has already turned the id into -1 in the caller's object. Setting it back to 0
        // makes the update do the same conversion itself; if it stored the 0, fewer than three
        // rows would match the count below. That three rows may share -1 also shows that the Id
        // column is not unique for them.
        c.id = 0;
        service->UpdateConfiguracion(c);
    }
    EXPECT_EQ(db().ExecuteScalar("SELECT COUNT(*) FROM configuracion WHERE Id = -1"), 3);
}

TEST_F(ConfigurationsTest, GetConfiguracionByIdMatchesOnlyServerIdsAboveZero)
{
    Store(LocalConfiguration("Local"));
    Store(ServerConfiguration("Server five", 5));
    // A row of an older file that still holds the id 0.
    db().Execute("INSERT INTO configuracion (Id, Nombre) VALUES (0, 'Old zero')");
    // The id 0 is the telling case: a row with exactly that Id exists, yet the lookup has to
    // return nothing. The id 6 is an ordinary miss, and -1 is the value that stands for having no
    // server id.
    const struct {
        std::int32_t id;
        const char* found;
    } cases[] = {{5, "Server five"}, {6, nullptr}, {0, nullptr}, {-1, nullptr}};
    for (const auto& c : cases) {
        auto row = service->GetConfiguracionById(c.id);
        EXPECT_EQ(row.has_value(), c.found != nullptr) << c.id;
        // Tests both sides before reading them, so a mismatch reported by the check above does not
        // go on to read an empty optional or a null text.
        if (row && c.found) {
            EXPECT_EQ(row->nombre, c.found);
        }
    }
}

TEST_F(ConfigurationsTest, NamesAndGuidsAreLookedUpExactly)
{
    Store(LocalConfiguration("Plant A", "aaaaaaaa-0000-0000-0000-000000000001"));
    EXPECT_TRUE(service->ExistsNewName("Plant A"));
    // Lower case, a mere prefix and, further down, a trailing space each miss. The uuid lookup is
    // just as strict about case, so callers must pass the uuid in the spelling it was stored with.
    EXPECT_FALSE(service->ExistsNewName("plant a"));
    EXPECT_FALSE(service->ExistsNewName("Plant"));
    ASSERT_TRUE(service->CheckNombreConfiguracion("Plant A"));
    EXPECT_FALSE(service->CheckNombreConfiguracion("Plant A "));
    EXPECT_TRUE(service->CheckUUIDConfiguracion("aaaaaaaa-0000-0000-0000-000000000001"));
    EXPECT_FALSE(service->CheckUUIDConfiguracion("AAAAAAAA-0000-0000-0000-000000000001"));
}

TEST_F(ConfigurationsTest, CheckDuplicateNameCountsTheExistingCopies)
{
    const struct {
        std::string name;
        std::vector<std::string> stored;
        std::string expected;
    } cases[] = {
        {"Plant (A)", {"Plant (A)", "Copy (1) - Plant (A)", "Copy (x) - Plant (A)"}, "Copy (2) - Plant (A)"},
        {"A+", {"A+", "Copy (1) - A+"}, "Copy (2) - A+"},
        {"Hall [2] \\ north", {"Copy (3) - Hall [2] \\ north"}, "Copy (2) - Hall [2] \\ north"},
        // % and _ are no wildcards of the name.
        {"50%_off", {"Copy (1) - 50%_off", "Copy (1) - 50xyoff", "Copy (1) - 5050%_off"}, "Copy (2) - 50%_off"},
        // Letter case counts.
        {"plant", {"Copy (1) - Plant", "Copy (1) - PLANT"}, "Copy (1) - plant"},
        // Only "Copy (" digits ") - " + the name counts.
        {"X", {"Copy () - X", "Copy (12) - X", "Copy (1) - Copy (1) - X", "xCopy (1) - X", "Copy (1)- X"},
         "Copy (2) - X"},
        // The second copy remains after the first was deleted: its number comes again.
        {"Line", {"Line", "Copy (2) - Line"}, "Copy (2) - Line"},
        {"Nothing", {}, "Copy (1) - Nothing"},
    };
    for (const auto& c : cases) {
        // Each case needs an empty table, as its expected number depends on exactly the rows it
        // lists.
        db().Execute("DELETE FROM configuracion");
        for (const auto& n : c.stored)
            Store(LocalConfiguration(n));
        EXPECT_EQ(service->CheckDuplicateName(c.name), c.expected) << c.name;
    }
}

TEST_F(ConfigurationsTest, ListsOfAProjectByServerLinkAndByLocalLink)
{
    Configuracion synced = Store(ServerConfiguration("B synced", 10));
    Configuracion local = Store(LocalConfiguration("A local"));
    Configuracion other = Store(ServerConfiguration("C other project", 11));
    Configuracion bare = Store(LocalConfiguration("D without layout"));
    // Gives this configuration a layout record, which sets it apart from "D without layout" in the
    // list of local links below.
    local.binario_escena = std::vector<std::uint8_t>{1};
    service->UpdateConfiguracion(local);
    Link(10, 3, 0);
    Link(0, 3, local.local_id);
    Link(0, 3, 99); // a local link whose key names no configuration
    Link(11, 4, 0);
    Link(0, 3, bare.local_id);

    // The rows were stored as B, A, C, D and come back ordered by name. The link to key 99
    // contributes no row, and the one to project 4 is left out.
    EXPECT_EQ(Names(service->GetConfiguracionesByProyecto(3)),
              (std::vector<std::string>{"A local", "B synced", "D without layout"}));
    EXPECT_EQ(Names(service->GetConfiguracionesByProyecto(4)), std::vector<std::string>{"C other project"});
    EXPECT_TRUE(service->GetConfiguracionesByProyecto(5).empty());
    // Local links only, and only with a layout record.
    EXPECT_EQ(Names(service->GetConfiguracionesLocalesByProyecto(3)), std::vector<std::string>{"A local"});

    // This total holds the server ids named by the project's links and drops the zeros of local
    // links, whereas the next one returns an entry for every link: one 10 and three zeros,
    // including the link whose key 99 matches nothing.
    EXPECT_EQ(service->TotalConfiguracionesEnProyectoLocales(3), std::vector<std::int32_t>{10});
    auto all = service->TotalConfiguracionesEnProyecto(3);
    // Sorted here because the order of the entries is not part of what is checked.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::int32_t>{0, 0, 0, 10}));
    (void)other;
}

// Local links carry the configuration id 0. A join on the server id alone would match the old row
// to both links and list "Old zero" twice, so the id may count only when it is above zero.
TEST_F(ConfigurationsTest, AConfigurationWithIdZeroIsNotListedThroughEveryLocalLink)
{
    Configuracion local = Store(LocalConfiguration("Local"));
    Link(0, 3, local.local_id);
    Link(0, 3, 98);
    // A row of an older file that still holds the server id 0.
    db().Execute("INSERT INTO configuracion (Id, Nombre, Asignado) VALUES (0, 'Old zero', 1)");
    EXPECT_EQ(Names(service->GetConfiguracionesByProyecto(3)), std::vector<std::string>{"Local"});
    EXPECT_TRUE(service->TotalConfiguracionesEnProyectoLocales(3).empty());
}

TEST_F(ConfigurationsTest, NotAssignedListAndVersionList)
{
    Configuracion a = LocalConfiguration("Z unassigned");
    a.asignado = 0;
    Store(a);
    Configuracion b = LocalConfiguration("Y assigned");
    b.asignado = 1;
    Store(b);
    Configuracion c = ServerConfiguration("X uploaded", 21, 4);
    c.asignado = 0;
    Store(c);
    // Being uploaded does not matter for this list, only asignado 0. "X uploaded" comes first by
    // name although it was stored last.
    EXPECT_EQ(Names(service->GetConfiguracionesByNotAssigned()),
              (std::vector<std::string>{"X uploaded", "Z unassigned"}));
    // The version list, in contrast, ignores asignado but needs a server id, so both local rows
    // are missing.
    auto versions = service->GetConfiguracionesVersion();
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0].id, 21);
    EXPECT_EQ(versions[0].version, 4);
}

TEST_F(ConfigurationsTest, TheLocalCopiesListEveryUploadedConfigurationWithItsFlagsInTableOrder)
{
    Store(LocalConfiguration("Only here"));
    Configuracion first = ServerConfiguration("Copy", 21, 4);
    first.asignado = 0;
    first = Store(first);
    // A second row with server id 21. Both must be listed, so copies can be told apart only by
    // local_id.
    Configuracion second = Store(ServerConfiguration("Second copy of 21", 21, 6));
    Configuracion other = Store(ServerConfiguration("Other", 9, 1));
    auto copies = service->GetConfiguracionesLocalCopies();
    ASSERT_EQ(copies.size(), 3u);
    // The expected server ids run 21, 21, 9, which is the order of storing and not a sort by id.
    EXPECT_EQ(copies[0].local_id, first.local_id);
    EXPECT_EQ(copies[0].id, 21);
    EXPECT_EQ(copies[0].version, 4);
    EXPECT_EQ(copies[0].sincronizado, first.sincronizado);
    EXPECT_EQ(copies[0].asignado, 0);
    EXPECT_EQ(copies[1].local_id, second.local_id);
    EXPECT_EQ(copies[2].local_id, other.local_id);
    EXPECT_TRUE(copies[0].nombre.empty()); // only the columns asked for
    EXPECT_FALSE(copies[0].binario_escena);
}

TEST_F(ConfigurationsTest, ViewerListByProfile)
{
    Store(ServerConfiguration("Mine", 30));
    Store(ServerConfiguration("Not mine", 31));
    Store(ServerConfiguration("No project", 32));
    Link(30, 7, 0);
    Link(31, 8, 0);
    // For "cliente" the path runs from the user through this row to project 7, and from there
    // through the link to configuration 30.
    Proyecto_User mine;
    mine.proyecto_id = 7;
    mine.user_id = 100;
    std::vector<Proyecto_User> users = {mine};
    service->CreateProyectos_Users(users);

    EXPECT_EQ(Names(service->GetConfiguracionesViewer(100, "cliente")), std::vector<std::string>{"Mine"});
    EXPECT_TRUE(service->GetConfiguracionesViewer(101, "cliente").empty());
    // The "editor" profile is not filtered by project: user 101 belongs to none and still gets all
    // three, even the configuration without a link.
    EXPECT_EQ(Names(service->GetConfiguracionesViewer(101, "editor")),
              (std::vector<std::string>{"Mine", "Not mine", "No project"}));
}

TEST_F(ConfigurationsTest, UpdateConfiguracionViewerUpdatesByServerIdOrInserts)
{
    Configuracion first = ServerConfiguration("First", 40, 1);
    service->UpdateConfiguracionViewer(first);
    EXPECT_EQ(Count("Configuracion"), 1);

    // Same server id, different name and version: the existing row is rewritten, layout included,
    // and the count stays at 1.
    Configuracion again = ServerConfiguration("First, version 2", 40, 2);
    again.binario_escena = std::vector<std::uint8_t>{9, 9};
    service->UpdateConfiguracionViewer(again);
    EXPECT_EQ(Count("Configuracion"), 1);
    auto row = service->GetConfiguracionById(40);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->nombre, "First, version 2");
    EXPECT_EQ(row->version, 2);
    EXPECT_EQ(row->binario_escena, (std::vector<std::uint8_t>{9, 9}));

    // Without a server id it never overwrites the other configurations.
    Store(LocalConfiguration("Local one"));
    Configuracion noId = ServerConfiguration("No id", 0);
    service->UpdateConfiguracionViewer(noId);
    // One row with id 40, the local one and the new one without a server id, which was inserted
    // and not matched to either.
    EXPECT_EQ(Count("Configuracion"), 3);
    EXPECT_TRUE(service->CheckNombreConfiguracion("Local one"));
}

} // namespace
