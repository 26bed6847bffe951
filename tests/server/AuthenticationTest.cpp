/*
 * Runs a reference server in each test and talks to it over HTTP, to pin how logins are accepted
 * or refused, how bearer tokens are checked and what is left on disk. The usual path is to start a
 * ReferenceServer, create a ServerTestClient for it, log in for a token and send that token with
 * later requests. Two tests also open the server's SQLite database read-only to look at the stored
 * password hashes.
 */
#include "tests/server/ServerTestClient.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

using nlohmann::json;

namespace {

// The path is relative to /api/, which Call puts in front.
struct Endpoint {
    const char* method;
    const char* path;
};

// Every endpoint that takes a bearer token.
const Endpoint GUARDED[] = {
    {"GET", "authenticated_user"},
    {"GET", "data_syncronize"},
    {"GET", "configuraciones"},
    {"GET", "proyecto/11/configuraciones"},
    {"GET", "configuracion/1"},
    {"GET", "configuracion/1/escena"},
    {"GET", "configuracion/1/imagen"},
    {"POST", "proyecto/11/configuracion"},
    {"POST", "proyectos/11/12/asignar"},
    {"POST", "notificaciones"},
    {"GET", "customline"},
    {"GET", "customline/abc"},
    {"POST", "customline/create"},
    {"POST", "customline/update"},
    {"POST", "customline/delete"},
};

// Sends a GET, or for other methods a POST with one fixed small form. The form does not fit the
// individual endpoints, so a 401 from all of them means that the token is checked before the body.
httplib::Result Call(httplib::Client& http, const Endpoint& e, const httplib::Headers& headers)
{
    std::string path = std::string("/api/") + e.path;
    if (std::string(e.method) == "GET")
        return http.Get(path.c_str(), headers);
    return http.Post(path.c_str(), headers, "id=x&name=y", "application/x-www-form-urlencoded");
}

// Reads in binary so that database bytes arrive unchanged. A file that cannot be opened gives an
// empty string, which suits a -wal file that may not exist.
std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(ServerAuthentication, AcceptedLoginAnswersTokenAndUserRecord)
{
    ReferenceServer server;
    ServerTestClient client(server);
    auto res = client.Http().Post("/api/authenticate",
        httplib::Params {{"email", ReferenceServer::CLIENT_EMAIL}, {"password", ReferenceServer::CLIENT_PASSWORD}});
    // The result is false when no response arrived, and reading it would then be invalid, so this
    // has to be an ASSERT.
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    json body = json::parse(res->body);
    ASSERT_TRUE(body["token"].is_string());
    EXPECT_EQ(body["token"].get<std::string>().size(), 64u);
    EXPECT_FALSE(body.contains("error"));
    EXPECT_FALSE(body.contains("password"));
    // The whole object is compared, so an additional field in the user record fails the test as
    // well.
    EXPECT_EQ(body["user"], (json {{"id", 3}, {"name", "Test Cliente"}, {"email", "cliente@test.vesk"}, {"profile", "cliente"}, {"admin", 0}}));

    // The token from the login must identify the same user. The id is expected twice, at the top
    // level and inside the user record.
    auto me = client.Get("authenticated_user", body["token"]);
    ASSERT_TRUE(me);
    EXPECT_EQ(me->status, 200);
    json user = json::parse(me->body);
    EXPECT_EQ(user["id"], 3);
    EXPECT_EQ(user["user"]["profile"], "cliente");
    EXPECT_EQ(user["user"]["id"], 3);
}

TEST(ServerAuthentication, EmailIgnoresLetterCaseAndEachLoginGetsItsOwnToken)
{
    ReferenceServer server;
    ServerTestClient client(server);
    std::string a = client.Login("EDITOR@Test.Vesk", ReferenceServer::EDITOR_PASSWORD);
    std::string b = client.LoginEditor();
    EXPECT_NE(a, b);
    // Both tokens are tried after the second login, so a new login must not end the earlier one.
    for (const auto& token : {a, b}) {
        auto me = client.Get("authenticated_user", token);
        ASSERT_TRUE(me);
        EXPECT_EQ(me->status, 200);
    }
}

TEST(ServerAuthentication, RefusedLoginsAnswer401WithErrorText)
{
    ReferenceServer server;
    ServerTestClient client(server);
    // A wrong password, the right one with a trailing space, an unknown email with a real
    // password, and another user's password. The space shows that passwords are not trimmed. An
    // unknown email gets the same status as a wrong password.
    const httplib::Params cases[] = {
        {{"email", ReferenceServer::EDITOR_EMAIL}, {"password", "wrong"}},
        {{"email", ReferenceServer::EDITOR_EMAIL}, {"password", std::string(ReferenceServer::EDITOR_PASSWORD) + " "}},
        {{"email", "nobody@test.vesk"}, {"password", ReferenceServer::EDITOR_PASSWORD}},
        {{"email", ReferenceServer::EDITOR_EMAIL}, {"password", ReferenceServer::CLIENT_PASSWORD}},
    };
    for (const auto& form : cases) {
        auto res = client.Http().Post("/api/authenticate", form);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 401);
        json body = json::parse(res->body);
        EXPECT_TRUE(body["error"].is_string());
        EXPECT_FALSE(body.contains("token"));
    }
}

TEST(ServerAuthentication, MalformedLoginRequestsAre4xxWithError)
{
    ReferenceServer server;
    ServerTestClient client(server);
    struct Case {
        std::string body;
        std::string type;
        int status;
    };
    // A form that cannot be decoded gives 400: a % without two hex digits after it, or a field
    // sent twice. Another content type gives 415, even if the credentials are right. A readable
    // form with a missing, empty or overlong field gives 422.
    const Case cases[] = {
        {"email=editor%40test.vesk", "application/x-www-form-urlencoded", 422},
        {"password=x", "application/x-www-form-urlencoded", 422},
        {"email=&password=", "application/x-www-form-urlencoded", 422},
        {"", "application/x-www-form-urlencoded", 422},
        {"email=a%4&password=b", "application/x-www-form-urlencoded", 400},
        {"email=a%zz&password=b", "application/x-www-form-urlencoded", 400},
        {"email=a%", "application/x-www-form-urlencoded", 400},
        {"email=a&email=b&password=c", "application/x-www-form-urlencoded", 400},
        {R"({"email":"editor@test.vesk","password":"editor-pass"})", "application/json", 415},
        {"email=editor%40test.vesk&password=editor-pass", "text/plain", 415},
        {"email=" + std::string(5000, 'a') + "&password=b", "application/x-www-form-urlencoded", 422},
    };
    for (const auto& c : cases) {
        auto res = client.Http().Post("/api/authenticate", c.body, c.type.c_str());
        ASSERT_TRUE(res) << c.body;
        // The message is cut to 60 characters because one of the bodies is over 5000 long.
        EXPECT_EQ(res->status, c.status) << c.body.substr(0, 60);
        // With exceptions off, a body that is not JSON parses to a discarded value. is_object is
        // then false, and the && keeps the field from being read.
        json body = json::parse(res->body, nullptr, false);
        EXPECT_TRUE(body.is_object() && body["error"].is_string()) << res->body;
    }
    // A login in the query string instead of the body is not a login.
    auto res = client.Http().Post("/api/authenticate?email=editor%40test.vesk&password=editor-pass", "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 422);
}

TEST(ServerAuthentication, EveryOtherEndpointRefusesMissingOrBadTokens)
{
    ReferenceServer server;
    ServerTestClient client(server);
    std::string good = client.LoginEditor();
    // Has the 64 characters of a real token but was not issued by a login.
    std::string unknown(64, 'a');
    // No header, a scheme without a token, another scheme, no scheme, an unknown token, the good
    // token one character short or long, and SQL text. The last entry sends two Authorization
    // headers and must be refused although one holds the good token.
    const httplib::Headers bad[] = {
        {},
        {{"Authorization", "Bearer"}},
        {{"Authorization", "Bearer "}},
        {{"Authorization", "Basic " + good}},
        {{"Authorization", good}},
        {{"Authorization", "Bearer " + unknown}},
        {{"Authorization", "Bearer " + good.substr(1)}},
        {{"Authorization", "Bearer " + good + "0"}},
        {{"Authorization", "Bearer ' OR '1'='1"}},
        {{"Authorization", "Bearer " + good}, {"Authorization", "Bearer " + unknown}},
    };
    // 15 endpoints with 10 header sets make 150 requests, all of which must end in the same 401
    // with a JSON error.
    for (const auto& e : GUARDED) {
        for (const auto& headers : bad) {
            auto res = Call(client.Http(), e, headers);
            ASSERT_TRUE(res) << e.path;
            EXPECT_EQ(res->status, 401) << e.method << " " << e.path;
            EXPECT_EQ(res->get_header_value("WWW-Authenticate"), "Bearer");
            json body = json::parse(res->body, nullptr, false);
            EXPECT_TRUE(body.is_object() && body["error"].is_string()) << res->body;
        }
    }
    // The scheme's letter case does not matter; the good token still works.
    auto res = client.Http().Get("/api/authenticated_user", {{"Authorization", "bearer " + good}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

TEST(ServerAuthentication, TokensExpire)
{
    ReferenceServer::Options options;
    // Tokens live for one second here, so the first request has to follow the login at once.
    options.extraArguments = {"--token-ttl", "1"};
    ReferenceServer server(options);
    ServerTestClient client(server);
    std::string token = client.LoginEditor();
    auto fresh = client.Get("authenticated_user", token);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->status, 200);
    // 1200 ms is past the one-second lifetime whenever in that second the login took place.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    auto stale = client.Get("authenticated_user", token);
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->status, 401);
}

TEST(ServerAuthentication, TokensSurviveARestartOfTheServer)
{
    ReferenceServer server;
    std::string token = ServerTestClient(server).LoginEditor();
    // The same server object stops and starts again, so the token must be found in what was
    // stored, not in the old process's memory. A new client is made afterwards, so no connection
    // from before the restart is reused.
    server.Stop();
    server.Start();
    auto res = ServerTestClient(server).Get("authenticated_user", token);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

TEST(ServerAuthentication, PasswordsAndTokensAreNeverStoredOrLoggedInTheClear)
{
    ReferenceServer server;
    ServerTestClient client(server);
    std::string token = client.LoginEditor();
    // A refused login with its own password text, so that the search below also covers passwords
    // that were rejected. The response does not matter here.
    client.Http().Post("/api/authenticate", httplib::Params {{"email", ReferenceServer::EDITOR_EMAIL}, {"password", "typo-pass"}});

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(server.DatabasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT email, password_hash FROM users ORDER BY id", -1, &stmt, nullptr), SQLITE_OK);
    std::vector<std::string> hashes;
    // The text is copied into a string at once, because SQLite's column pointer is valid only
    // until the next step or finalize. Columns count from 0, so 1 is the hash.
    while (sqlite3_step(stmt) == SQLITE_ROW)
        hashes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    ASSERT_EQ(hashes.size(), 3u);
    for (const auto& h : hashes) {
        // rfind with position 0 looks only at the start of the string, which makes it a prefix
        // test.
        EXPECT_EQ(h.rfind("pbkdf2-sha256$1000$", 0), 0u) << h;
        for (const char* pw : {ReferenceServer::EDITOR_PASSWORD, ReferenceServer::SECOND_EDITOR_PASSWORD, ReferenceServer::CLIENT_PASSWORD})
            EXPECT_EQ(h.find(pw), std::string::npos);
    }

    // Stopped before reading, so that files and log no longer change. SQLite can keep recent
    // writes in the -wal file, so searching the main file alone could miss them.
    server.Stop();
    // Neither the database files nor the log hold a password or the token.
    std::string stored = FileBytes(server.DatabasePath()) + FileBytes(server.DatabasePath().string() + "-wal");
    std::string log = server.LogText();
    for (const std::string& secret : {std::string(ReferenceServer::EDITOR_PASSWORD), std::string(ReferenceServer::CLIENT_PASSWORD),
             std::string("typo-pass"), token}) {
        EXPECT_EQ(stored.find(secret), std::string::npos) << secret;
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
}

TEST(ServerAuthentication, SameDemoPasswordGivesDifferentSaltedHashes)
{
    ReferenceServer::Options options;
    // Two users who differ in id, name and email but share a password, so any difference between
    // the hashes cannot come from the password.
    options.seedJson = R"({"users":[
        {"id":1,"name":"A","email":"a@t","password":"same","profile":"editor"},
        {"id":2,"name":"B","email":"b@t","password":"same","profile":"editor"}]})";
    ReferenceServer server(options);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(server.DatabasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT password_hash FROM users", -1, &stmt, nullptr);
    std::vector<std::string> hashes;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        hashes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // Two rows, not the three of the default data: the given seed takes its place.
    ASSERT_EQ(hashes.size(), 2u);
    EXPECT_NE(hashes[0], hashes[1]);
    ServerTestClient client(server);
    // Both users must still be able to log in, which shows that each differing hash can be checked
    // against the shared password.
    EXPECT_FALSE(client.Login("a@t", "same").empty());
    EXPECT_FALSE(client.Login("b@t", "same").empty());
}
