// The hub's database component.

#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "services/database/DatabaseManager.h"
#include "tests/services/database/DatabaseFixture.h"
#include "tests/support/EngineTest.h"

#include <deque>
#include <regex>

namespace {

// Runs a DatabaseManager component on a GameObject, with its service working on a copy of the
// packaged database in a temporary folder. MakeManager sets the component's fields, initializes it
// and then opens the database, because initializing alone leaves the service without a connection.
// The tests follow the component through drawing GUIDs, being destroyed and being initialized a
// second time. The last test repeats the setup by hand, since it needs a service that is
// initialized but not yet open.
class DatabaseManagerTest : public EngineTest {
protected:
    DatabaseManager* MakeManager()
    {
        GameObject* hub = GameObject::Create("Managers");
        auto* manager = hub->AddComponent<DatabaseManager>();
        manager->databaseName = kEditorDatabase;
        manager->dataFolder = data.path();
        manager->packageFolder = PackageFolder();
        manager->InitializeDatabaseManager();
        manager->dataservice->OpenDatabase();
        return manager;
    }

    TempFolder data;
    LogCapture log;
};

TEST_F(DatabaseManagerTest, NewGuidsAreNeverTheGuidOfAStoredConfiguration)
{
    DatabaseManager* manager = MakeManager();
    const std::string taken = "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa";
    Configuracion c;
    c.uuid = taken;
    manager->dataservice->CreateConfiguracion(c);
    // The first two draws repeat the stored GUID, so both must be refused and the third returned.
    // The empty queue afterwards shows that exactly three draws were made.
    std::deque<std::string> draws = {taken, taken, "bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb"};
    manager->guidSource = [&] {
        std::string next = draws.front();
        draws.pop_front();
        return next;
    };
    EXPECT_EQ(manager->GenerateNewUUID(), "bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb");
    EXPECT_TRUE(draws.empty());
}

TEST_F(DatabaseManagerTest, RandomGuidsAreHyphenatedLowerCaseVersionFour)
{
    // The third group starts with 4 for the version, and the fourth with 8, 9, a or b for the
    // variant.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string guid = DatabaseManager::NewRandomGuid();
        EXPECT_TRUE(std::regex_match(guid, form)) << guid;
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST_F(DatabaseManagerTest, DestroyingTheManagerClosesTheConnection)
{
    DatabaseManager* manager = MakeManager();
    // An open write keeps the file locked for every other connection.
    manager->dataservice->SaveTransactionPoint();
    Configuracion c;
    c.nombre = "Never committed";
    manager->dataservice->CreateConfiguracion(c);
    SQLiteConnection other(data.path() / kEditorDatabase);
    EXPECT_THROW(other.Execute("DELETE FROM zona"), DatabaseError);

    Destroy(manager->gameObject());
    // The manager's connection has to be gone by the end of this frame, or the next delete would
    // meet the lock again. The count of 0 then shows that closing rolled the open write back.
    Frame();
    EXPECT_EQ(other.Execute("DELETE FROM zona"), 0);
    EXPECT_EQ(other.ExecuteScalar("SELECT COUNT(*) FROM configuracion"), 0);
}

TEST_F(DatabaseManagerTest, InitializingAgainReplacesTheServiceAndPutsBackAnInterruptedUpgrade)
{
    DatabaseManager* manager = MakeManager();
    Configuracion c;
    c.nombre = "Mine";
    manager->dataservice->CreateConfiguracion(c);
    manager->dataservice->CloseConnection();
    // Recreates an upgrade that stopped halfway: the user's file lies under the Old name and a
    // fresh copy has taken its place. The connection was closed first, so no open handle follows
    // the renamed file.
    std::filesystem::rename(data.path() / "veskConfigurator.db", data.path() / "veskConfiguratorOld.db");
    std::filesystem::copy_file(PackageFolder() / kEditorDatabase, data.path() / "veskConfigurator.db");

    manager->InitializeDatabaseManager();
    EXPECT_EQ(manager->dataservice->Connection(), nullptr);
    manager->dataservice->OpenDatabase();
    EXPECT_TRUE(manager->dataservice->ExistsNewName("Mine"));
    EXPECT_FALSE(std::filesystem::exists(data.path() / "veskConfiguratorOld.db"));
}

} // namespace

namespace {

TEST_F(DatabaseManagerTest, TheOpeningRoutineOpensAtOnceAndEndsAFrameLater)
{
    GameObject* hub = GameObject::Create("Managers");
    auto* manager = hub->AddComponent<DatabaseManager>();
    manager->databaseName = kEditorDatabase;
    manager->dataFolder = data.path();
    manager->packageFolder = PackageFolder();
    manager->InitializeDatabaseManager();
    // The routine runs up to its first pause inside StartCoroutine, so the connection is there
    // before any frame has passed.
    RoutineHandle routine = manager->StartCoroutine(manager->dataservice->DatabaseConnection());
    ASSERT_NE(manager->dataservice->Connection(), nullptr);
    EXPECT_TRUE(routine.running());
    Frame();
    EXPECT_FALSE(routine.running());
    EXPECT_TRUE(manager->dataservice->GetMessageByLanguageId(2, 1));
}

} // namespace
