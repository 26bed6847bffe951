// The pre-filled database the build writes to the package folder.

#include "tests/services/database/DatabaseFixture.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// Checks the database that the build fills in advance: its tables, columns and keys, its version
// row, its texts, and that it holds no user data. Structure is read from SQLite's own schema
// tables, content through the mapped records. ListLines reads the lists of required keys and
// messages from the source tree, skipping blank lines and those starting with #. The text tests
// compare in both directions, so a listed entry without a text fails, and so does a text that is
// not listed.
std::vector<std::string> ListLines(const std::string& file)
{
    std::ifstream in(std::filesystem::path(VESK_SOURCE_DIR) / "data" / file);
    EXPECT_TRUE(in) << file;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}

class PackagedDatabaseTest : public ::testing::Test {
protected:
    // Opened in a copy so that nothing can touch the build's file.
    void SetUp() override
    {
        std::filesystem::copy_file(PackageFolder() / kEditorDatabase, folder.path() / "copy.db");
        db = std::make_unique<SQLiteConnection>(folder.path() / "copy.db");
    }

    TempFolder folder;
    std::unique_ptr<SQLiteConnection> db;
};

TEST_F(PackagedDatabaseTest, BothEditionsAreBuiltWithTheSameContent)
{
    std::ifstream editor(PackageFolder() / "veskConfigurator.db", std::ios::binary);
    std::ifstream viewer(PackageFolder() / "veskConfiguratorViewer.db", std::ios::binary);
    // Two files that cannot be opened would both read as empty and compare equal, so both streams
    // are checked first.
    ASSERT_TRUE(editor && viewer);
    std::ostringstream a, b;
    a << editor.rdbuf();
    b << viewer.rdbuf();
    EXPECT_EQ(a.str(), b.str());
}

TEST_F(PackagedDatabaseTest, HoldsTheElevenTablesWithTheColumnsSpelledAsTheProperties)
{
    // Columns are compared in declared order, so moving one in the schema fails here just as
    // renaming it does.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"Configuracion",
         {"Local_Id", "Sincronizado", "Asignado", "Id", "User_Id", "Uuid", "Nombre", "Descripcion", "Version",
          "Binario_Escena", "Nombre_Escena", "Binario_Imagen", "Nombre_Imagen", "Created_At", "Updated_At"}},
        {"Configuracion_Proyecto", {"Configuracion_Id", "Proyecto_Id", "Local_Id"}},
        {"Proyecto", {"Id", "Nombre", "Zona_Id", "Created_At", "Updated_At"}},
        {"Proyecto_User", {"Proyecto_Id", "User_Id"}},
        {"Zona", {"Id", "Nombre", "Created_At", "Updated_At"}},
        {"Session", {"Id", "User_Name", "User_Password", "Profile", "LastSession"}},
        {"custom_lines", {"Name", "Id", "Remote", "ItemsData"}},
        {"Application", {"app_applicationversion", "app_databaseversion"}},
        {"Language", {"lan_id", "lan_name"}},
        {"Localization", {"loc_id", "loc_languageid", "loc_json"}},
        {"Message", {"msg_languageid", "msg_code", "msg_text"}},
    };
    // The filter leaves out SQLite's internal tables, such as sqlite_sequence, which exists
    // because of the autoincrement key.
    auto tables = db->QueryTexts("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    EXPECT_EQ(std::set<std::string>(tables.begin(), tables.end()).size(), expected.size());
    for (const auto& [table, columns] : expected) {
        // Exact spelling: sqlite_master keeps the declared name.
        EXPECT_EQ(db->ExecuteScalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?", table),
                  1)
            << table;
        EXPECT_EQ(db->QueryTexts("SELECT name FROM pragma_table_info(?) ORDER BY cid", table), columns) << table;
    }
}

TEST_F(PackagedDatabaseTest, KeysAreMarkedAsTheRecordsNeed)
{
    auto keyColumns = [&](const std::string& table) {
        return db->QueryTexts("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk", table);
    };
    EXPECT_EQ(keyColumns("Configuracion"), std::vector<std::string>{"Local_Id"});
    EXPECT_EQ(keyColumns("Session"), std::vector<std::string>{"Id"});
    EXPECT_EQ(keyColumns("Message"), (std::vector<std::string>{"msg_languageid", "msg_code"}));
    EXPECT_EQ(keyColumns("Localization"), std::vector<std::string>{"loc_id"});
    // Local keys are never reused, even after the last row was deleted.
    EXPECT_EQ(db->ExecuteScalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'Configuracion' "
                                "AND sql LIKE '%AUTOINCREMENT%'"),
              1);
    // Zones have no key, so the table itself does not refuse two rows with the same id.
    EXPECT_TRUE(keyColumns("Zona").empty());
}

TEST_F(PackagedDatabaseTest, VersionRowHasADatabaseVersionAboveTen)
{
    auto version = DataService::GetAppVersion(*db);
    ASSERT_TRUE(version);
    EXPECT_EQ(db->ExecuteScalar("SELECT COUNT(*) FROM Application"), 1);
    for (const std::string& text : {version->app_databaseversion, version->app_applicationversion}) {
        std::istringstream in(text);
        // The classic locale reads a point as the decimal sign, whatever the locale of the machine
        // is.
        in.imbue(std::locale::classic());
        double number = 0;
        in >> number;
        // The whole text has to be one number: "1.2.3" would be read as 1.2 and leave ".3" behind,
        // which fails.
        EXPECT_TRUE(in && in.peek() == std::char_traits<char>::eof()) << "not a decimal number: " << text;
    }
    std::istringstream in(version->app_databaseversion);
    in.imbue(std::locale::classic());
    double databaseVersion = 0;
    in >> databaseVersion;
    // Compared as a number, because as text "9.5" would sort after "10.0".
    EXPECT_GT(databaseVersion, 10.0);
}

TEST_F(PackagedDatabaseTest, HoldsLanguageTwo)
{
    auto languages = db->Table<Language>();
    ASSERT_EQ(languages.size(), 1u);
    EXPECT_EQ(languages[0].lan_id, 2);
    EXPECT_FALSE(languages[0].lan_name.empty());
}

TEST_F(PackagedDatabaseTest, LocalizationDocumentIsValidAndHoldsEveryKeyTheProgramAsksFor)
{
    auto rows = db->Query<Localization>("SELECT * FROM localization WHERE loc_languageid = 2");
    ASSERT_EQ(rows.size(), 1u);
    nlohmann::json doc = nlohmann::json::parse(rows[0].loc_json);
    ASSERT_TRUE(doc.is_object());
    // A missing "items" entry gives a null value here, which is not an array, so the test stops
    // before the loop.
    ASSERT_TRUE(doc["items"].is_array());
    std::map<std::string, std::string> values;
    for (const auto& item : doc["items"]) {
        ASSERT_TRUE(item["key"].is_string() && item["value"].is_string()) << item.dump();
        std::string key = item["key"];
        EXPECT_FALSE(key.empty());
        // The items form a list, so the JSON parser cannot notice a repeated key; emplace reports
        // it by returning false.
        EXPECT_TRUE(values.emplace(key, item["value"]).second) << "key given twice: " << key;
    }
    auto required = ListLines("required_keys.txt");
    EXPECT_GT(required.size(), 10u);
    for (const auto& key : required) {
        auto it = values.find(key);
        ASSERT_NE(it, values.end()) << "no text for " << key;
        EXPECT_FALSE(it->second.empty()) << key;
    }
    // The other direction: a key with a text that the list does not name also fails, so both have
    // to be changed together.
    for (const auto& [key, value] : values)
        EXPECT_NE(std::find(required.begin(), required.end(), key), required.end())
            << key << " has a text but is not listed in required_keys.txt";
}

TEST_F(PackagedDatabaseTest, HoldsATextForEveryMessageCode)
{
    auto required = ListLines("required_messages.txt");
    EXPECT_GT(required.size(), 20u);
    std::set<int> listed;
    for (const auto& line : required) {
        // stoi reads the number at the start of the line and ignores the rest. A line such as "12
        // {0}" means that message 12 takes a name.
        int code = std::stoi(line);
        bool takesName = line.find("{0}") != std::string::npos;
        listed.insert(code);
        auto rows = db->Query<Message>("SELECT * FROM message WHERE msg_languageid = 2 AND msg_code = ?", code);
        ASSERT_EQ(rows.size(), 1u) << "message " << code;
        EXPECT_FALSE(rows[0].msg_text.empty()) << code;
        // The stored text must contain {0} exactly when the list says so. Otherwise a name would
        // be lost, or the placeholder would be shown to the user.
        EXPECT_EQ(rows[0].msg_text.find("{0}") != std::string::npos, takesName) << "message " << code;
    }
    // Reads the codes of all languages, not just language 2, so an unlisted code is found wherever
    // it is stored.
    for (auto code : db->QueryIntegers("SELECT msg_code FROM message"))
        EXPECT_TRUE(listed.count(static_cast<int>(code))) << "message " << code << " is not listed";
}

TEST_F(PackagedDatabaseTest, HoldsNoUserRows)
{
    // These seven tables start empty. The other four, Application, Language, Localization and
    // Message, come filled.
    for (const char* table :
         {"Configuracion", "Configuracion_Proyecto", "Proyecto", "Proyecto_User", "Zona", "Session", "custom_lines"})
        EXPECT_EQ(db->ExecuteScalar(std::string("SELECT COUNT(*) FROM \"") + table + "\""), 0) << table;
}

} // namespace
