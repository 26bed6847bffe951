/*
 * Drives whole program starts on damaged user files, with the upgrade running inside its scene.
 * For each case the folder is emptied, the damage done, and RunStart() builds the Upgrade scene,
 * runs frames and reports whether the program asked to quit or reached Loading. The log and the
 * files left behind then show what was said and where the rows went. A second start on the same
 * folder must go on. Both starts share one process, so RunStart() first resets the frame loop and
 * the Managers statics.
 */
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Program.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "services/hub/HubBuilder.h"
#include "services/hub/Managers.h"
#include "services/startup/UpgradeManager.h"
#include "tests/services/startup/UserDatabaseFile.h"
#include "tests/support/EngineTest.h"

#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Starts of the program's "Upgrade" scene on a user's file damaged by hand:
// what the start does (goes on or ends with exit code 1), what it says, and
// where the user's rows are afterwards.
class HostileDatabaseFileTest : public EngineTest, public UserDatabaseFile {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Managers::ResetStatics();
    }
    void TearDown() override
    {
        // The engine is taken down first and the statics are cleared last, so nothing in them
        // reaches the next test.
        EngineTest::TearDown();
        Managers::ResetStatics();
    }

    // Filled in once the frames have run; exitCode matters only when ended is true.
    struct Start {
        bool ended = false;
        int exitCode = 0;
        bool reachedLoading = false;
    };

    // One start of the program up to the scene "Loading".
    Start RunStart()
    {
        FrameLoop::Reset();
        Managers::ResetStatics();
        HubConfig config;
        config.dataFolder = data.path();
        config.packageFolder = PackageFolder();
        config.settings.passPhrase = "pass phrase for tests";
        config.settings.salt = "0123456789abcdef";
        config.settings.initialisationVector = "fedcba9876543210";
        // The config is captured by value because the registered builder can outlive this call.
        // The hub comes first, since the upgrade component takes its database and loader from it.
        SceneManager::RegisterScene("Upgrade", [config] {
            Managers* hub = BuildHub(config);
            UpgradeManager* upgrade = GameObject::Create("UpgradeManager")->AddComponent<UpgradeManager>();
            upgrade->cachedDatabaseManager = hub->database;
            upgrade->cachedLoaderManager = hub->loader;
        });
        SceneManager::RegisterScene("Loading", [] { GameObject::Create("LoadingReached"); });
        SceneManager::LoadScene("Upgrade");
        // 4.0 in steps of 1/30 is about 120 frames, within which the upgrade has to quit or reach
        // Loading.
        FrameLoop::RunFor(4.0f, 1.0f / 30.0f);
        Start start;
        start.ended = Program::quitRequested();
        start.exitCode = Program::exitCode();
        start.reachedLoading = SceneManager::GetActiveScene().name() == "Loading";
        return start;
    }

public:
    // Public because the damage lambdas call it through a HostileDatabaseFileTest reference, which
    // a derived test class may not do with a protected member. An empty string leaves a file of
    // zero bytes.
    void WriteFile(const std::string& bytes)
    {
        std::ofstream(DbPath(), std::ios::binary | std::ios::trunc) << bytes;
    }
};

TEST_F(HostileDatabaseFileTest, EachDamagedFileEndsOrGoesOnWithoutLosingARow)
{
    // NONE means that the damaged file held no rows; the file itself must still be kept as
    // .corrupted.
    enum class Rows { NONE, IN_FILE, IN_CORRUPTED, IN_DROPPED };
    struct Case {
        const char* name;
        std::function<void(HostileDatabaseFileTest&)> damage;
        bool ends;         // the start ends with exit code 1
        const char* says;  // a part of the error (ends) or warning (goes on); none: nothing to say
        Rows rows;         // where the user's rows are after the start
        std::vector<std::string> customLines = {}; // their ids, when the rows are in the file
    };
    const Case cases[] = {
        {"zero bytes", [](HostileDatabaseFileTest& t) { t.WriteFile(""); }, true,
         "veskConfiguratorOld.db.corrupted", Rows::NONE},
        {"no tables",
         [](HostileDatabaseFileTest& t) {
             // SQLite takes an empty file for a new database, and setting user_version makes it
             // write the header.
             t.WriteFile("");
             t.Change("PRAGMA user_version = 3"); // a valid header, no schema
         },
         true, "has no version table", Rows::NONE},
        {"no version table",
         [](HostileDatabaseFileTest& t) {
             t.MakeUserFile("10.0", "10.5");
             t.Change("DROP TABLE Application");
         },
         true, "veskConfiguratorOld.db.corrupted", Rows::IN_CORRUPTED},
        {"version row missing",
         [](HostileDatabaseFileTest& t) {
             // The table is there but empty, which counts as having no version: the file is
             // dropped with a warning. Without the table, as in the case before, the start ends.
             t.MakeUserFile("10.0", "10.5");
             t.Change("DELETE FROM Application");
         },
         false, "veskConfiguratorOld.db.dropped", Rows::IN_DROPPED},
        {"version NULL",
         [](HostileDatabaseFileTest& t) {
             // A NULL is treated like the missing row.
             t.MakeUserFile("10.0", "10.5");
             t.Change("UPDATE Application SET app_databaseversion = NULL");
         },
         false, "veskConfiguratorOld.db.dropped", Rows::IN_DROPPED},
        {"version not a number", [](HostileDatabaseFileTest& t) { t.MakeUserFile("10.0", "11 beta"); }, false,
         "is not a number", Rows::IN_FILE},
        {"application version not a number", [](HostileDatabaseFileTest& t) { t.MakeUserFile("ten", "11"); },
         false, "is not a number", Rows::IN_FILE},
        {"custom line that does not decode",
         [](HostileDatabaseFileTest& t) {
             t.MakeUserFile("10.0", "10.5");
             t.Change("INSERT INTO custom_lines (Name, Id, Remote, ItemsData) VALUES ('broken', 'line-9', 1, "
                      "x'0001020304')");
         },
         false, nullptr, Rows::IN_FILE, {"line-9"}},
    };
    for (const Case& c : cases) {
        // In an emptied folder a file set aside gets its plain name and not one ending in .1.
        fs::remove_all(data.path());
        fs::create_directories(data.path());
        c.damage(*this);
        // Created after the damage, so it covers the start alone.
        LogCapture log;
        Start start = RunStart();
        EXPECT_EQ(start.ended, c.ends) << c.name;
        if (c.ends) {
            EXPECT_EQ(start.exitCode, 1) << c.name;
            // A case that ends needs a text in says, as it is passed on without a null check.
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.says)) << c.name;
            EXPECT_TRUE(log.Contains(LogLevel::Error, "La base de datos está corrupta")) << c.name;
        } else {
            EXPECT_TRUE(start.reachedLoading) << c.name;
            // With no text to look for, nothing may be said about the database: two levels and two
            // words make four checks.
            if (c.says)
                EXPECT_TRUE(log.Contains(LogLevel::Warning, c.says)) << c.name;
            else
                for (LogLevel level : {LogLevel::Warning, LogLevel::Error})
                    for (const char* about : {"database", "base de datos"})
                        EXPECT_FALSE(log.Contains(level, about)) << c.name;
        }
        EXPECT_FALSE(fs::exists(OldPath())) << c.name;
        const fs::path corrupted = data.path() / "veskConfiguratorOld.db.corrupted";
        const fs::path dropped = data.path() / "veskConfiguratorOld.db.dropped";
        switch (c.rows) {
        case Rows::NONE:
            EXPECT_TRUE(fs::exists(corrupted)) << c.name;
            break;
        case Rows::IN_FILE: {
            EXPECT_EQ(Read(DbPath()).names, kNames) << c.name;
            EXPECT_EQ(Read(DbPath()).links, kLinks) << c.name;
            EXPECT_EQ(Read(DbPath()).sessions, 1) << c.name;
            auto s = NewService();
            s->Connect(DbPath());
            // At most one id is expected, so the query needs no ORDER BY.
            EXPECT_EQ(s->Connection()->QueryTexts("SELECT Id FROM custom_lines"), c.customLines) << c.name;
            break;
        }
        case Rows::IN_CORRUPTED: {
            ASSERT_TRUE(fs::exists(corrupted)) << c.name;
            auto s = NewService();
            s->Connect(corrupted);
            // Plain SQL instead of Read, since a Snapshot includes the application version and
            // this file has lost its Application table.
            EXPECT_EQ(s->Connection()->QueryTexts("SELECT nombre FROM Configuracion ORDER BY local_id"), kNames)
                << c.name;
            break;
        }
        case Rows::IN_DROPPED:
            ASSERT_TRUE(fs::exists(dropped)) << c.name;
            EXPECT_EQ(Read(dropped).names, kNames) << c.name;
            EXPECT_EQ(Read(dropped).links, kLinks) << c.name;
            EXPECT_EQ(Read(dropped).sessions, 1) << c.name;
            EXPECT_TRUE(Read(DbPath()).names.empty()) << c.name;
            break;
        }

        // The start after it goes on, on a file of the program's own.
        LogCapture next;
        Start again = RunStart();
        EXPECT_FALSE(again.ended) << c.name << ": " << (next.Count(LogLevel::Error) ? "an error was logged" : "");
        EXPECT_TRUE(again.reachedLoading) << c.name;
        // Any version text will do: the case with ten keeps its own, while a newly installed file
        // has the packaged one.
        EXPECT_FALSE(Read(DbPath()).appVersion.empty()) << c.name;
    }
}

} // namespace
