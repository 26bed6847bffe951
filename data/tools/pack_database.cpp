// Builds the pre-filled database file that ships in the package folder from
// the text sources of data/: the schema, the fixed rows, the localization
// document and the numbered messages.
//
//   pack_database SCHEMA ROWS LOCALIZATION MESSAGES OUTPUT...
//
// Each output is written to a temporary file first and renamed into place, so
// a failed run never leaves a half-made file where the build expects one.

#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The localization document names no language, so its row takes this id; the messages bring theirs
// in their own JSON.
constexpr int kLanguageId = 2;

// Binary mode keeps the bytes exactly as stored. An empty file gives an empty string, while one
// that cannot be opened throws.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Owns one SQLite connection while one output is built. A failed open, statement or insert is
// thrown as an exception, which ends the build. Copying is disabled because two owners would close
// the same handle.
class Db {
public:
    explicit Db(const std::filesystem::path& path)
    {
        if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            Fail("open " + path.string());
    }
    // Closing with a transaction still open, as happens when an exception leaves Build, rolls it
    // back.
    ~Db() { sqlite3_close(_db); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Runs all the statements in the string in turn, so a whole schema file can be passed at once;
    // the first failing one stops it.
    void Exec(const std::string& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            // SQLite allocated this message, so it is copied before being freed.
            std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            throw std::runtime_error("SQL failed: " + message);
        }
    }

    void InsertLocalization(int language, const std::string& document)
    {
        Run("INSERT INTO \"Localization\" (\"loc_languageid\", \"loc_json\") VALUES (?, ?)", [&](sqlite3_stmt* s) {
            sqlite3_bind_int(s, 1, language);
            sqlite3_bind_text(s, 2, document.data(), static_cast<int>(document.size()), SQLITE_TRANSIENT);
        });
    }

    void InsertMessage(int language, int code, const std::string& text)
    {
        Run("INSERT INTO \"Message\" (\"msg_languageid\", \"msg_code\", \"msg_text\") VALUES (?, ?, ?)",
            [&](sqlite3_stmt* s) {
                sqlite3_bind_int(s, 1, language);
                sqlite3_bind_int(s, 2, code);
                sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            });
    }

private:
    // Steps the statement once and accepts just SQLITE_DONE, so it suits inserts; a query
    // returning a row would count as a failure.
    template <class BindFn>
    void Run(const char* sql, BindFn bind)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            Fail("prepare");
        bind(statement);
        int rc = sqlite3_step(statement);
        // Finalized before the result is checked, so the statement is released on the failure path
        // too.
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE)
            Fail("insert");
    }

    // Reads the connection's latest error, so call it before any other SQLite call replaces that.
    [[noreturn]] void Fail(const std::string& what)
    {
        throw std::runtime_error(what + ": " + sqlite3_errmsg(_db));
    }

    sqlite3* _db = nullptr;
};

// The document as the program reads it: {"items":[{"key":…,"value":…}]} with
// unique, non-empty keys. Stored compact, in source order.
std::string CheckedLocalization(const std::string& source)
{
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(source);
    if (!doc.is_object() || !doc.contains("items") || !doc["items"].is_array())
        throw std::runtime_error("localization: expected an object with the array \"items\"");
    std::set<std::string> keys;
    for (const auto& item : doc["items"]) {
        // The contains tests must come first: operator[] on a const object may not be given a
        // missing key.
        if (!item.is_object() || !item.contains("key") || !item["key"].is_string() || !item.contains("value")
            || !item["value"].is_string())
            throw std::runtime_error("localization: every item needs the text members \"key\" and \"value\"");
        std::string key = item["key"].get<std::string>();
        if (key.empty())
            throw std::runtime_error("localization: empty key");
        if (item["value"].get<std::string>().empty())
            throw std::runtime_error("localization: empty value for " + key);
        if (!keys.insert(key).second)
            throw std::runtime_error("localization: key given twice: " + key);
    }
    // Copies just the two known members, so extras are dropped: an item with key "a", value "b"
    // and a note is stored as {"key":"a","value":"b"}.
    nlohmann::ordered_json stored = {{"items", nlohmann::ordered_json::array()}};
    for (const auto& item : doc["items"])
        stored["items"].push_back({{"key", item["key"]}, {"value", item["value"]}});
    return stored.dump();
}

// Builds one output from scratch. If anything throws, the rename is not reached and the existing
// output stays as it was.
void Build(const std::filesystem::path& output, const std::string& schema, const std::string& rows,
           const std::string& localization, const nlohmann::json& messages)
{
    std::filesystem::path temporary = output;
    // Appends to the name, so out.db becomes out.db.tmp in the same folder and the rename stays
    // within one file system.
    temporary += ".tmp";
    // A failed run can leave this file behind, and the schema would then run against its old
    // contents. Removing a file that does not exist is no error.
    std::filesystem::remove(temporary);
    {
        // The enclosing block closes the connection before the file is renamed.
        Db db(temporary);
        db.Exec("BEGIN");
        db.Exec(schema);
        db.Exec(rows);
        db.InsertLocalization(kLanguageId, localization);
        int language = messages.at("language").get<int>();
        // Codes must be unique across the whole document, since all its messages share one
        // language.
        std::set<int> codes;
        for (const auto& message : messages.at("messages")) {
            int code = message.at("code").get<int>();
            std::string text = message.at("text").get<std::string>();
            if (text.empty())
                throw std::runtime_error("messages: empty text for code " + std::to_string(code));
            if (!codes.insert(code).second)
                throw std::runtime_error("messages: code given twice: " + std::to_string(code));
            db.InsertMessage(language, code, text);
        }
        db.Exec("COMMIT");
        // VACUUM cannot run inside a transaction, so it has to follow the COMMIT.
        db.Exec("VACUUM");
    }
    std::filesystem::rename(temporary, output);
}

} // namespace

int main(int argc, char** argv)
{
    // Six counts the program name, the four sources and at least one output.
    if (argc < 6) {
        std::cerr << "usage: pack_database SCHEMA ROWS LOCALIZATION MESSAGES OUTPUT...\n";
        return 2;
    }
    try {
        std::string schema = ReadText(argv[1]);
        std::string rows = ReadText(argv[2]);
        std::string localization = CheckedLocalization(ReadText(argv[3]));
        nlohmann::json messages = nlohmann::json::parse(ReadText(argv[4]));
        // Outputs are built in turn, so a failure on the third leaves the first two already
        // replaced.
        for (int i = 5; i < argc; ++i)
            Build(argv[i], schema, rows, localization, messages);
    } catch (const std::exception& e) {
        std::cerr << "pack_database: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
