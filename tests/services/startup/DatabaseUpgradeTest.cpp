/*
 * Exercises DatabaseUpgrade on real files in the fixture's data folder. A test usually builds the
 * user's file at DbPath(), harms or moves it if needed, runs a start through Upgrade(), and
 * compares the result, the captured log and the rows read back. During an upgrade the user's file
 * waits at OldPath(), so a file left there means an unfinished run. Setup that needs a service
 * sits in an inner scope, so that service is gone before the upgrade makes its own.
 */
#include "services/database/DataService.h"
#include "services/database/SQLiteConnection.h"
#include "services/startup/DatabaseUpgrade.h"
#include "tests/services/database/DatabaseFixture.h"
#include "tests/services/startup/UserDatabaseFile.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Upgrades of a user's database file of a given version.
class DatabaseUpgradeTest : public ::testing::Test, public UserDatabaseFile {
protected:
    LogCapture log;

    // Each call stands for one program start with a fresh service. The upgrade is declared after
    // the service it refers to, so it is destroyed first.
    UpgradeResult Upgrade()
    {
        auto s = NewService();
        DatabaseUpgrade upgrade(*s);
        return upgrade.Run();
    }
};

TEST_F(DatabaseUpgradeTest, FirstStartInstallsThePackagedFile)
{
    UpgradeResult r = Upgrade();
    EXPECT_EQ(r.kind, UpgradeResult::Kind::INSTALLED);
    EXPECT_TRUE(fs::exists(DbPath()));
    EXPECT_FALSE(fs::exists(OldPath()));
    EXPECT_TRUE(log.Contains("Database not in Persistent path"));
    EXPECT_TRUE(log.Contains("Database written"));
}

TEST_F(DatabaseUpgradeTest, OutcomesByVersion)
{
    // The two versions written into the user's file, the outcome expected, and whether the rows
    // are then in the file at DbPath() or beside it in the .dropped one.
    struct Case {
        const char* appVersion;
        const char* dbVersion;
        UpgradeResult::Kind kind;
        bool rowsKept;
    };
    // The packaged file is application version 11.2.
    const Case cases[] = {
        {"10.0", "10.5", UpgradeResult::Kind::CARRIED, true},
        {"9", "11", UpgradeResult::Kind::CARRIED, true},
        {"10,5", "10,6", UpgradeResult::Kind::CARRIED, true}, // a comma-decimal device
        {"11.0", "11.0", UpgradeResult::Kind::CARRIED, true}, // the previous release gets the new texts
        {"11.1", "11.0", UpgradeResult::Kind::CARRIED, true},
        {"11.2", "11.0", UpgradeResult::Kind::KEPT, true},
        {"12", "11", UpgradeResult::Kind::KEPT, true},
        {"10.0", "10", UpgradeResult::Kind::DROPPED, false},
        {"10.0", "10.0", UpgradeResult::Kind::DROPPED, false},
        {"10.0", "", UpgradeResult::Kind::DROPPED, false},
        {"10.0", "eleven", UpgradeResult::Kind::KEPT_AFTER_FAILURE, true},
        {"ten", "11", UpgradeResult::Kind::KEPT_AFTER_FAILURE, true},
    };
    // An application version of 11.2 or more leaves the file alone. Below that the database
    // version decides: 10.5 is carried, while 10, 10.0 and an empty text are dropped. Text that is
    // no number, such as eleven or ten, fails the upgrade and the user's file stays.
    for (const Case& c : cases) {
        // Without this, the .dropped file of the 10.0/10 case would push that of 10.0/10.0 to
        // .dropped.1, and the check below would read the wrong one.
        fs::remove_all(data.path());
        fs::create_directories(data.path());
        MakeUserFile(c.appVersion, c.dbVersion);
        UpgradeResult r = Upgrade();
        EXPECT_EQ(r.kind, c.kind) << c.appVersion << "/" << c.dbVersion << ": " << r.message;
        EXPECT_FALSE(fs::exists(OldPath())) << c.appVersion << "/" << c.dbVersion;
        Snapshot after = Read(DbPath());
        if (c.rowsKept) {
            EXPECT_EQ(after.names, (std::vector<std::string>{"Plant 0", "Plant 1", "Plant 2"})) << c.appVersion;
            EXPECT_EQ(after.links, kLinks) << c.appVersion;
            EXPECT_EQ(after.sessions, 1) << c.appVersion;
            EXPECT_EQ(after.zonas, 1) << c.appVersion;
        } else {
            EXPECT_TRUE(after.names.empty()) << c.appVersion;
            EXPECT_EQ(after.sessions, 0) << c.appVersion;
            // The user's rows are not lost: the previous file is kept as it was.
            const fs::path kept = data.path() / "veskConfiguratorOld.db.dropped";
            ASSERT_TRUE(fs::exists(kept)) << c.dbVersion;
            Snapshot dropped = Read(kept);
            EXPECT_EQ(dropped.names, kNames) << c.dbVersion;
            EXPECT_EQ(dropped.sessions, 1) << c.dbVersion;
            EXPECT_TRUE(log.Contains(LogLevel::Warning, kept.string())) << c.dbVersion;
        }
        // With KEPT and KEPT_AFTER_FAILURE the text written by MakeUserFile must still be there,
        // for example 12 or ten, and not the 11.2 of the packaged file.
        if (c.kind == UpgradeResult::Kind::CARRIED || c.kind == UpgradeResult::Kind::DROPPED)
            EXPECT_EQ(after.appVersion, "11.2") << c.appVersion;
        else
            EXPECT_EQ(after.appVersion, c.appVersion) << "the user's own file is back unchanged";
    }
}

TEST_F(DatabaseUpgradeTest, CarriedLinksFollowTheirConfigurationWhenKeysOverlap)
{
    // Keys 1..3 in the old file are the very keys the new file gives out.
    MakeUserFile("10.0", "10.5", 1);
    ASSERT_EQ(Upgrade().kind, UpgradeResult::Kind::CARRIED);
    // Each link may be moved to its new key only once: if old key 1 became 2 and a later pass
    // turned old key 2 into 3, the first link would end at the wrong configuration.
    EXPECT_EQ(Read(DbPath()).links, kLinks);
}

TEST_F(DatabaseUpgradeTest, InterruptedUpgradeIsRecoveredAtTheNextStart)
{
    MakeUserFile("10.0", "10.5");
    // As a run killed after moving the file aside and installing the packaged one.
    fs::rename(DbPath(), OldPath());
    // DbPath() now holds a file of version 11.2, which on its own would be kept as it is. CARRIED
    // therefore shows that the file waiting at OldPath() is noticed.
    DataService::InstallPackagedCopy(PackageFolder() / name, DbPath());
    ASSERT_EQ(Upgrade().kind, UpgradeResult::Kind::CARRIED);
    EXPECT_EQ(Read(DbPath()).names.size(), 3u);
    EXPECT_FALSE(fs::exists(OldPath()));
}

TEST_F(DatabaseUpgradeTest, ADamagedFileIsSetAsideWithoutOverwritingAnEarlierOne)
{
    // 4096 bytes of x lack the header that starts a SQLite file, so it cannot be read as a
    // database.
    std::ofstream(DbPath(), std::ios::binary) << std::string(4096, 'x');
    // Takes the plain name, so the next damaged file has to go to .corrupted.1. The temporary
    // stream closes at the end of the statement, before the upgrade runs.
    std::ofstream(data.path() / "veskConfiguratorOld.db.corrupted") << "earlier";
    UpgradeResult r = Upgrade();
    EXPECT_EQ(r.kind, UpgradeResult::Kind::DAMAGED);
    EXPECT_TRUE(r.mustEnd());
    EXPECT_TRUE(fs::exists(data.path() / "veskConfiguratorOld.db.corrupted.1"));
    std::ifstream earlier(data.path() / "veskConfiguratorOld.db.corrupted");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "earlier");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "La base de datos está corrupta"));
    // The next start installs the packaged copy afresh.
    EXPECT_EQ(Upgrade().kind, UpgradeResult::Kind::INSTALLED);
}

TEST_F(DatabaseUpgradeTest, ACarryThatFailsKeepsThePreviousFileAndGoesOn)
{
    MakeUserFile("10.0", "10.5");
    {
        // An old file whose session table lost its key holds the same user
        // twice: the new file's key refuses the second row.
        auto s = NewService();
        s->Connect(DbPath());
        SQLiteConnection& db = *s->Connection();
        // CREATE TABLE AS copies columns and rows but no keys, which is why the table is renamed,
        // copied and dropped. The last insert then doubles the single session row to two.
        db.Execute("ALTER TABLE Session RENAME TO OldSession");
        db.Execute("CREATE TABLE Session AS SELECT * FROM OldSession");
        db.Execute("DROP TABLE OldSession");
        db.Execute("INSERT INTO Session SELECT * FROM Session");
    }
    UpgradeResult r = Upgrade();
    EXPECT_EQ(r.kind, UpgradeResult::Kind::KEPT_AFTER_FAILURE);
    EXPECT_FALSE(r.mustEnd());
    EXPECT_EQ(Read(DbPath()).appVersion, "10.0");
    EXPECT_EQ(Read(DbPath()).names.size(), 3u);
}

TEST_F(DatabaseUpgradeTest, AnErrorThatIsNoDamagePutsThePreviousFileBackAndEnds)
{
    MakeUserFile("10.0", "10.5");
    {
        auto s = NewService();
        s->Connect(DbPath());
        // The file is still a valid SQLite database with a version row, so the missing table
        // counts as an error in the upgrade and not as damage.
        s->Connection()->Execute("DROP TABLE Zona");
    }
    UpgradeResult r = Upgrade();
    EXPECT_EQ(r.kind, UpgradeResult::Kind::FAILED);
    EXPECT_TRUE(r.mustEnd());
    EXPECT_FALSE(r.message.empty());
    EXPECT_FALSE(fs::exists(OldPath()));
    auto s = NewService();
    s->Connect(DbPath()); // the user's own file, untouched
    // Asks for the configuration names alone, because a Snapshot also has a zonas count and that
    // table is gone.
    EXPECT_EQ(s->Connection()->QueryTexts("SELECT nombre FROM Configuracion").size(), 3u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Fallo al actualizar la aplicación en Upgrade."));
}

TEST_F(DatabaseUpgradeTest, DroppedFilesNeverReplaceAnEarlierOne)
{
    MakeUserFile("10.0", "10");
    std::ofstream(data.path() / "veskConfiguratorOld.db.dropped") << "earlier";
    ASSERT_EQ(Upgrade().kind, UpgradeResult::Kind::DROPPED);
    std::ifstream earlier(data.path() / "veskConfiguratorOld.db.dropped");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "earlier");
    EXPECT_EQ(Read(data.path() / "veskConfiguratorOld.db.dropped.1").names, kNames);
}

TEST_F(DatabaseUpgradeTest, ACustomLineThatDoesNotDecodeIsCarriedAsItsBytes)
{
    MakeUserFile("10.0", "10.5");
    {
        auto s = NewService();
        s->Connect(DbPath());
        CustomLineData good;
        good.id = "line-1";
        good.name = "Cutting cell";
        s->CreateCustomLine(good);
        // Written with SQL instead of CreateCustomLine, so the four bytes reach ItemsData without
        // being encoded first.
        s->Connection()->Execute("INSERT INTO custom_lines (Name, Id, Remote, ItemsData) VALUES (?, ?, ?, ?)",
                                 std::string("broken"), std::string("line-2"), 0,
                                 std::vector<std::uint8_t>{0, 1, 2, 3});
    }
    ASSERT_EQ(Upgrade().kind, UpgradeResult::Kind::CARRIED);
    auto s = NewService();
    s->Connect(DbPath());
    EXPECT_EQ(s->Connection()->QueryTexts("SELECT Id FROM custom_lines ORDER BY Id"),
              (std::vector<std::string>{"line-1", "line-2"}));
    std::vector<StoredCustomLine> stored = s->GetStoredCustomLines();
    ASSERT_EQ(stored.size(), 2u);
    // The order of the stored lines is not relied on; the broken one is found by its id.
    const StoredCustomLine& broken = stored[0].id == "line-2" ? stored[0] : stored[1];
    EXPECT_EQ(broken.name, "broken");
    EXPECT_EQ(broken.itemsData, (std::vector<std::uint8_t>{0, 1, 2, 3}));
    // The reader still skips it, as before the upgrade.
    std::vector<CustomLineData> lines = s->GetCustomLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].id, "line-1");
    EXPECT_EQ(Read(DbPath()).names.size(), 3u);
}

// Runs the upgrade in a child process that is killed at the named step,
// then starts again and checks that every row survived.
TEST_F(DatabaseUpgradeTest, AKillAtAnyStepLosesNoRow)
{
    // These must match the names handed to onStep. If one never comes up, the child runs to its
    // normal end and the WIFSIGNALED check fails, so a renamed step is noticed.
    const char* steps[] = {"move aside", "moved aside", "read previous", "install", "carried links",
                           "carried configurations", "drop previous"};
    for (const char* killAt : steps) {
        fs::remove_all(data.path());
        fs::create_directories(data.path());
        MakeUserFile("10.0", "10.5");
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must not return into the test framework: it dies at the step or leaves by
        // _exit, which skips the exit handlers copied from the parent. SIGKILL cannot be caught,
        // so no cleanup code runs at the step.
        if (child == 0) {
            auto s = NewService();
            DatabaseUpgrade upgrade(*s);
            upgrade.onStep = [killAt](const char* step) {
                if (std::strcmp(step, killAt) == 0)
                    ::kill(::getpid(), SIGKILL);
            };
            upgrade.Run();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << killAt;
        UpgradeResult r = Upgrade();
        EXPECT_FALSE(r.mustEnd()) << killAt << ": " << r.message;
        Snapshot after = Read(DbPath());
        EXPECT_EQ(after.names, (std::vector<std::string>{"Plant 0", "Plant 1", "Plant 2"})) << killAt;
        EXPECT_EQ(after.links, kLinks) << killAt;
        EXPECT_EQ(after.sessions, 1) << killAt;
        EXPECT_FALSE(fs::exists(OldPath())) << killAt;
    }
}

} // namespace
