/*
 * Runs the export component on a temporary copy of the viewer database and compares the files it
 * writes. The fixture fills the database through its own writable connection, then places the
 * component, which opens a second connection and writes layouts and pictures into a Viewer folder
 * by zone, project and configuration. Rows must be added before the export, as it runs once when
 * the component starts. Further tests cover hostile names, repeated exports, a read-only
 * connection and missing or oddly named folders.
 */
#include "engine/scene/GameObject.h"
#include "services/database/DatabaseError.h"
#include "services/database/RecordMappings.h"
#include "services/database/SQLiteConnection.h"
#include "services/devtools/_RecuperarDB.h"
#include "services/records/Configuracion.h"
#include "services/records/Configuracion_Proyecto.h"
#include "services/records/Proyecto.h"
#include "services/records/Zona.h"
#include "tests/services/database/DatabaseFixture.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Opened in binary mode so that no line-end translation alters the bytes. A missing file reads as
// an empty vector, which fails any comparison with expected content.
Bytes ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file below `folder`, relative to it.
std::vector<std::string> FilesBelow(const fs::path& folder)
{
    std::vector<std::string> files;
    // The iterator would throw on a missing folder; an export that wrote nothing is reported as an
    // empty list instead.
    if (!fs::exists(folder))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), folder).string());
    // Directory iteration has no defined order, so the lists are sorted before they are compared.
    std::sort(files.begin(), files.end());
    return files;
}

// A viewer database (a copy of the packaged one) in an export folder that
// lies one level below a fresh temporary folder, so that anything written
// outside the export folder would show up beside it.
class DatabaseExportTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        exportFolder = temp.path() / "export";
        fs::create_directories(exportFolder);
        fs::copy_file(PackageFolder() / _RecuperarDB::kDatabaseName, exportFolder / _RecuperarDB::kDatabaseName);
        // The component opens the same file by itself, so this connection serves only the test's
        // own reads and writes.
        db = std::make_unique<SQLiteConnection>(exportFolder / _RecuperarDB::kDatabaseName);
    }
    void TearDown() override
    {
        // Closes the database while its folder still exists; the folder goes later, when the
        // fixture is destroyed.
        db.reset();
        EngineTest::TearDown();
    }

    void AddZone(int id, const std::string& nombre)
    {
        Zona z;
        z.id = id;
        z.nombre = nombre;
        db->Insert(z);
    }
    void AddProject(int id, const std::string& nombre, int zone)
    {
        Proyecto p;
        p.id = id;
        p.nombre = nombre;
        p.zona_id = zone;
        db->Insert(p);
    }
    void Link(int configuration, int project)
    {
        Configuracion_Proyecto l;
        // The link uses the configuration's id, not its local_id, so it joins to the id given to
        // AddConfiguration.
        l.configuracion_id = configuration;
        l.proyecto_id = project;
        db->Insert(l);
    }
    void AddConfiguration(int id, const std::string& nombre, const std::string& uuid, std::optional<Bytes> layout,
                          std::optional<Bytes> picture)
    {
        Configuracion c;
        c.id = id;
        c.nombre = nombre;
        c.uuid = uuid;
        c.binario_escena = std::move(layout);
        c.binario_imagen = std::move(picture);
        // Both setters derive the name from the uuid, so they must follow its assignment. They run
        // even when the bytes are absent, so a row may name a picture it does not have.
        c.SetNombre_Escena();
        c.SetNombre_Imagen();
        db->Insert(c);
    }

    // Places the export component and lets it start.
    _RecuperarDB* Export(const fs::path& folder)
    {
        GameObject* go = GameObject::Create("RecuperarDB");
        // Kept inactive while the component is added, so that it cannot start before its export
        // folder is set. Activating it and running one frame then performs the export.
        go->SetActive(false);
        _RecuperarDB* exporter = go->AddComponent<_RecuperarDB>();
        exporter->settings.exportFolder = folder;
        go->SetActive(true);
        Frame();
        return exporter;
    }
    _RecuperarDB* Export() { return Export(exportFolder); }

    // Declared before the connection and therefore destroyed after it, since members are destroyed
    // in reverse order.
    TempFolder temp;
    fs::path exportFolder;
    std::unique_ptr<SQLiteConnection> db;
    LogCapture log;
};

const std::string kUuidA = "0f8c3a52-6a3e-4d8e-9a43-1a2b3c4d5e6f";
const std::string kUuidB = "7d1e2f30-1111-4222-8333-944455566677";

TEST_F(DatabaseExportTest, WritesLayoutAndPictureByZoneProjectAndConfiguration)
{
    AddZone(3, "North");
    AddProject(11, "Foamworks", 3);
    AddProject(12, "Polyflex", 3);
    AddConfiguration(40, "Line A", kUuidA, Bytes{1, 2, 3}, Bytes{0x89, 'P', 'N', 'G'});
    Link(40, 11);
    Link(40, 12); // assigned twice: written once per project
    // Without picture bytes just the .dat file is expected, although the row has a picture name.
    AddConfiguration(41, "Line B", kUuidB, Bytes{9}, std::nullopt);
    Link(41, 11);
    AddConfiguration(-1, "Never uploaded", "aaaaaaaa-0000-4000-8000-000000000000", Bytes{7}, Bytes{7});
    // This row has an id and bytes but no link to a project, so there is no folder it could belong
    // to and it is left out.
    AddConfiguration(42, "Unassigned", "bbbbbbbb-0000-4000-8000-000000000000", Bytes{7}, Bytes{7});

    _RecuperarDB* exporter = Export();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(exporter->path, exportFolder.string() + "/");
    EXPECT_EQ(exporter->databaseName, "veskConfiguratorViewer.db");
    EXPECT_NE(exporter->connection(), nullptr) << "the connection stays open";

    const fs::path viewer = exportFolder / "Viewer";
    // Folder names join id and name with a dash. Configuration 40 gives two files in each of its
    // two projects and 41 gives one, five in all.
    EXPECT_EQ(FilesBelow(viewer), (std::vector<std::string>{
                                      "3-North/11-Foamworks/40-Line A/" + kUuidA + ".dat",
                                      "3-North/11-Foamworks/40-Line A/" + kUuidA + ".png",
                                      "3-North/11-Foamworks/41-Line B/" + kUuidB + ".dat",
                                      "3-North/12-Polyflex/40-Line A/" + kUuidA + ".dat",
                                      "3-North/12-Polyflex/40-Line A/" + kUuidA + ".png",
                                  }));
    EXPECT_EQ(ReadBytes(viewer / "3-North/12-Polyflex/40-Line A" / (kUuidA + ".dat")), (Bytes{1, 2, 3}));
    EXPECT_EQ(ReadBytes(viewer / "3-North/12-Polyflex/40-Line A" / (kUuidA + ".png")), (Bytes{0x89, 'P', 'N', 'G'}));
}

TEST_F(DatabaseExportTest, ExportingAgainOverwritesTheFiles)
{
    AddZone(3, "North");
    AddProject(11, "Foamworks", 3);
    AddConfiguration(40, "Line A", kUuidA, Bytes{1, 2, 3, 4, 5, 6}, Bytes{1, 1, 1, 1});
    Link(40, 11);
    Export();
    // The new contents are shorter than the old ones, 6 bytes down to 1 and 4 down to 2. If the
    // files were not truncated on rewriting, the old tail would remain and the comparisons would
    // fail.
    db->Execute("UPDATE \"Configuracion\" SET \"Binario_Escena\" = ?, \"Binario_Imagen\" = ?", Bytes{8},
                Bytes{2, 2});
    Export();
    const fs::path folder = exportFolder / "Viewer/3-North/11-Foamworks/40-Line A";
    EXPECT_EQ(ReadBytes(folder / (kUuidA + ".dat")), (Bytes{8}));
    EXPECT_EQ(ReadBytes(folder / (kUuidA + ".png")), (Bytes{2, 2}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(DatabaseExportTest, NamesFromOutsideStaySingleNamesInsideTheExportFolder)
{
    // Each slash becomes an underscore, so "../../zone" ends up as the single folder name
    // "3-.._.._zone". The remaining dots no longer form path steps.
    AddZone(3, "../../zone");
    AddProject(11, "a/b\\c", 3);
    AddProject(12, "  \"Quoted\" Fábrica 日本  ", 3);
    // The name ".." is kept, because behind the id it reads "40-..", an ordinary folder name. The
    // uuid is cleaned too, since the stored file names are built from it.
    AddConfiguration(40, "..", "../../../escaped", Bytes{1}, Bytes{2});
    Link(40, 11);
    // The explicit length of 16 keeps the embedded NUL and the text after it; without it the
    // string would end at "nul". Tab, line feed and NUL each become an underscore.
    AddConfiguration(41, std::string("tab\there\nnul\0end", 16), "/etc/cron.d/x", Bytes{3}, std::nullopt);
    Link(41, 12);

    Export();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(FilesBelow(exportFolder / "Viewer"),
              (std::vector<std::string>{
                  "3-.._.._zone/11-a_b_c/40-../.._.._.._escaped.dat",
                  "3-.._.._zone/11-a_b_c/40-../.._.._.._escaped.png",
                  "3-.._.._zone/12-\"Quoted\" Fábrica 日本/41-tab_here_nul_end/_etc_cron.d_x.dat",
              }));
    // Nothing beside the export folder or above it.
    std::vector<std::string> beside;
    // The export folder lies directly in the temporary folder, so a file that climbed out by one
    // level would be listed here.
    for (const auto& entry : fs::directory_iterator(temp.path()))
        beside.push_back(entry.path().filename().string());
    EXPECT_EQ(beside, (std::vector<std::string>{"export"}));
}

TEST_F(DatabaseExportTest, SafeNamesReplaceSeparatorsAndControlsAndRefuseDotNames)
{
    struct Case {
        std::string name;
        std::string safe; // empty: refused
    };
    // Separators and control characters are replaced one for one, so the two controls after "bell"
    // give two underscores. Outer spaces are trimmed before the dot names are tested, which is why
    // " .. " is refused as well. Three dots are an ordinary name and pass.
    const Case cases[] = {
        {"Line A", "Line A"},
        {"a/b", "a_b"},
        {"..\\..\\x", ".._.._x"},
        {std::string("nul\0x", 5), "nul_x"},
        {"bell\x07\x7f", "bell__"},
        {"  spaced  ", "spaced"},
        {"ü 日本 'q' \"q\"", "ü 日本 'q' \"q\""},
        {"...", "..."},
        {".", ""},
        {"..", ""},
        {" .. ", ""},
        {"", ""},
        {"   ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.safe.empty())
            EXPECT_THROW(_RecuperarDB::SafePathComponent(c.name), std::invalid_argument);
        else
            EXPECT_EQ(_RecuperarDB::SafePathComponent(c.name), c.safe);
    }
    // Behind an id no name is refused: ".." gives "1-..", "/" gives "2-_" and an empty name leaves
    // just "3-".
    EXPECT_EQ(_RecuperarDB::ConfigurationFolder(1, "..", 2, "/", 3, ""), fs::path("Viewer/1-../2-_/3-"));
}

TEST_F(DatabaseExportTest, OpensTheDatabaseReadOnly)
{
    AddZone(3, "North");
    _RecuperarDB* exporter = Export();
    ASSERT_NE(exporter->connection(), nullptr);
    // The write must fail on the exporter's connection although the file itself is writable, as
    // the insert through db has just shown.
    EXPECT_THROW(exporter->connection()->Execute("DELETE FROM \"Zona\""), DatabaseError);
    EXPECT_EQ(db->ExecuteScalar("SELECT COUNT(*) FROM \"Zona\""), 1);
}

TEST_F(DatabaseExportTest, MissingDatabaseIsAnErrorAndNothingIsWritten)
{
    const fs::path empty = temp.path() / "empty";
    fs::create_directories(empty);
    _RecuperarDB* exporter = Export(empty);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "veskConfiguratorViewer.db does not exist"));
    EXPECT_EQ(exporter->connection(), nullptr);
    // SQLite creates a missing file when it is opened with the create flag, so an empty folder
    // shows that the exporter did not open it that way.
    EXPECT_TRUE(fs::is_empty(empty)) << "neither a database file nor folders are created";
}

TEST_F(DatabaseExportTest, UnsetExportFolderIsAnError)
{
    // An empty path gets its own message instead of being joined with the database name, which
    // would yield a path relative to the working directory.
    _RecuperarDB* exporter = Export(fs::path());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no export folder is set"));
    EXPECT_EQ(exporter->connection(), nullptr);
}

TEST_F(DatabaseExportTest, ExportFolderWithUriCharactersInItsName)
{
    // In an SQLite URI, ? starts the parameters, # starts the fragment and % starts an escape. Put
    // in unescaped, this folder name would lead to a different file.
    const fs::path odd = temp.path() / "odd ?#% folder";
    fs::create_directories(odd);
    // The connection is closed before the file is copied and then reopened on the copy, so that
    // the Add helpers below fill the database this export reads.
    db.reset();
    fs::copy_file(exportFolder / _RecuperarDB::kDatabaseName, odd / _RecuperarDB::kDatabaseName);
    db = std::make_unique<SQLiteConnection>(odd / _RecuperarDB::kDatabaseName);
    AddZone(3, "North");
    AddProject(11, "Foamworks", 3);
    AddConfiguration(40, "Line A", kUuidA, Bytes{5}, std::nullopt);
    Link(40, 11);
    Export(odd);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(ReadBytes(odd / "Viewer/3-North/11-Foamworks/40-Line A" / (kUuidA + ".dat")), (Bytes{5}));
}

} // namespace
