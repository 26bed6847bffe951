// Opening the database: installing the packaged copy, restoring after an
// interrupted upgrade, and packaged copies that cannot be used.

#include "tests/services/database/DatabaseFixture.h"

#include <fstream>
#include <sstream>

namespace {

// Follows a DataService from construction to closing, with its data folder below a temporary root.
// Constructing it puts back a user file that an interrupted upgrade left aside; opening it
// installs the packaged copy if no file is there, and otherwise uses the existing one. The tests
// build their own services instead of using the shared fixture, because they vary the package
// folder and the files found at the start. They compare file bytes, folder contents and log lines
// to tell these paths apart.
class OpeningTest : public ::testing::Test {
protected:
    void TearDown() override { Culture::Reset(); }

    // Two levels below the root and not created by the fixture, so a first open has to make the
    // folders itself.
    std::filesystem::path DataFolder() const { return root.path() / "data" / "veskConfigurator"; }

    static std::string ReadAll(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    static void WriteAll(const std::filesystem::path& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }

    std::vector<std::string> FilesInDataFolder() const
    {
        std::vector<std::string> names;
        // A folder that does not exist counts as empty; otherwise the iterator would throw.
        if (std::filesystem::exists(DataFolder()))
            for (const auto& entry : std::filesystem::directory_iterator(DataFolder()))
                names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order, so names are sorted to make lists comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder root;
    LogCapture log;
};

TEST_F(OpeningTest, FirstOpenInstallsTheExactPackagedCopy)
{
    for (const char* name : {"veskConfigurator.db", "veskConfiguratorViewer.db"}) {
        DataService service(name, DataFolder(), PackageFolder());
        service.OpenDatabase();
        // Compared while the service is open, so opening must not change a single byte of the
        // installed file either.
        EXPECT_EQ(ReadAll(DataFolder() / name), ReadAll(PackageFolder() / name)) << name;
        EXPECT_EQ(service.dbPath(), DataFolder() / name);
        ASSERT_NE(service.Connection(), nullptr);
        EXPECT_TRUE(service.GetMessageByLanguageId(2, 1));
    }
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Database not in Persistent path"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Database written"));
    EXPECT_EQ(FilesInDataFolder(), (std::vector<std::string>{"veskConfigurator.db", "veskConfiguratorViewer.db"}));
}

TEST_F(OpeningTest, AnExistingFileIsOpenedAsItIs)
{
    {
        DataService service(kEditorDatabase, DataFolder(), PackageFolder());
        service.OpenDatabase();
        Configuracion c;
        c.nombre = "Mine";
        service.CreateConfiguracion(c);
    }
    // The first open logged the installation. Without clearing, the check below would find that
    // old line.
    log.Clear();
    DataService service(kEditorDatabase, DataFolder(), PackageFolder());
    service.OpenDatabase();
    EXPECT_FALSE(log.Contains("Database not in Persistent path"));
    EXPECT_TRUE(service.ExistsNewName("Mine"));
}

TEST_F(OpeningTest, AMissingOrDamagedPackagedCopyStopsAndLeavesNothingBehind)
{
    std::string good = ReadAll(PackageFolder() / kEditorDatabase);
    // The SQLite header is 100 bytes long, so 60 bytes end inside it. The last two cases keep the
    // full size, so a check of the length alone would accept them.
    const struct {
        const char* name;
        std::optional<std::string> bytes; // none: no packaged file at all
    } cases[] = {
        {"missing", std::nullopt},
        {"empty", std::string()},
        {"cut inside the header", good.substr(0, 60)},
        {"not a database", std::string(good.size(), 'x')},
        {"another format", "PK\x03\x04" + good.substr(4)},
    };
    for (const auto& c : cases) {
        TempFolder package;
        if (c.bytes)
            WriteAll(package.path() / kEditorDatabase, *c.bytes);
        // All cases share one data folder, so a file left behind by one would also show up in the
        // next.
        DataService service(kEditorDatabase, DataFolder(), package.path());
        EXPECT_THROW(service.OpenDatabase(), PackagedDatabaseError) << c.name;
        EXPECT_EQ(service.Connection(), nullptr) << c.name;
        EXPECT_EQ(FilesInDataFolder(), std::vector<std::string>{}) << c.name;
    }
}

TEST_F(OpeningTest, APreviousFileLeftByAnInterruptedUpgradeIsPutBack)
{
    std::filesystem::create_directories(DataFolder());
    {
        DataService service(kEditorDatabase, DataFolder(), PackageFolder());
        service.OpenDatabase();
        Configuracion c;
        c.nombre = "From before the upgrade";
        service.CreateConfiguracion(c);
    }
    // The upgrade had moved the user's file aside and installed a fresh copy.
    std::filesystem::rename(DataFolder() / "veskConfigurator.db", DataFolder() / "veskConfiguratorOld.db");
    std::filesystem::copy_file(PackageFolder() / kEditorDatabase, DataFolder() / "veskConfigurator.db");

    DataService service(kEditorDatabase, DataFolder(), PackageFolder());
    // Checked before OpenDatabase, because the constructor does the restoring. The user's file
    // replaces the fresh copy, and the Old name is gone.
    EXPECT_EQ(FilesInDataFolder(), std::vector<std::string>{"veskConfigurator.db"});
    service.OpenDatabase();
    EXPECT_TRUE(service.ExistsNewName("From before the upgrade"));
}

TEST_F(OpeningTest, PreviousFileName)
{
    DataService viewer("veskConfiguratorViewer.db", DataFolder(), PackageFolder());
    // "Old" goes between the name and its extension.
    EXPECT_EQ(viewer.PreviousDatabasePath(), DataFolder() / "veskConfiguratorViewerOld.db");
}

TEST_F(OpeningTest, ConnectReplacesTheConnectionAndCloseEndsIt)
{
    DataService service(kEditorDatabase, DataFolder(), PackageFolder());
    service.OpenDatabase();
    std::filesystem::path other = root.path() / "other.db";
    std::filesystem::copy_file(PackageFolder() / kEditorDatabase, other);
    service.Connect(other);
    EXPECT_EQ(service.dbPath(), other);
    Configuracion c;
    service.CreateConfiguracion(c);
    // A second connection reads the file directly, which proves that the row went to the new file
    // and not to the one opened first.
    SQLiteConnection check(other);
    EXPECT_EQ(check.ExecuteScalar("SELECT COUNT(*) FROM configuracion"), 1);
    service.CloseConnection();
    EXPECT_EQ(service.Connection(), nullptr);
    // After closing, a query reports a DatabaseError instead of using the missing connection.
    EXPECT_THROW(service.GetZonas(), DatabaseError);
}

} // namespace
