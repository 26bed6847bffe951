// What reaches the result action when the server refuses, fails, is gone or
// never answers, and when an answer is not what the operation expects.

#include "tests/services/online/OnlineFixture.h"
#include "tests/services/online/ScriptedServer.h"

#include <sqlite3.h>

namespace {

using OnlineFailuresTest = OnlineTest;

// The steps share one server and go from 401 through 404 and 403 to 500. The last step has to stay
// last, because it destroys a table that other requests may need.
TEST_F(OnlineFailuresTest, RefusalsAndServerFaultsAreErrorsWithStatusAndServerText)
{
    std::string token = Login();

    ResultSlot<std::optional<DataSyncronize>> unauthenticated;
    // As long as a real token, 64 characters, and fit for a header, so the request is sent and the
    // server itself refuses it: 401 and not -1.
    online->GetSyncronize("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef", unauthenticated.Action());
    Wait(unauthenticated);
    ASSERT_TRUE(unauthenticated.failed());
    EXPECT_EQ(unauthenticated.error().serverCode, 401);
    EXPECT_EQ(unauthenticated.error().serverMessage, "unauthenticated");
    // When the server has answered with a refusal, its text is in serverMessage and message stays
    // empty. Code that shows only message would show nothing here.
    EXPECT_EQ(unauthenticated.error().message, "");

    ResultSlot<std::vector<std::uint8_t>> notFound;
    online->DownloadConfiguration(4242, token, notFound.Action());
    Wait(notFound);
    ASSERT_TRUE(notFound.failed());
    EXPECT_EQ(notFound.error().serverCode, 404);
    EXPECT_EQ(notFound.error().message, "");
    EXPECT_FALSE(notFound.error().serverMessage.empty());
    // ToString prints both texts and the code, with empty brackets for the empty message.
    EXPECT_EQ(notFound.error().ToString(),
        "Error: Message [], Server Error [" + notFound.error().serverMessage + "], Server Code [404]");

    // A project the user is not linked to.
    ResultSlot<std::optional<Configuraciones>> hidden;
    online->GetFilteredConfigurations(22, token, hidden.Action());
    Wait(hidden);
    ASSERT_TRUE(hidden.failed());
    // The same status as for a configuration that does not exist, not the 403 that the missing
    // right to write gives below.
    EXPECT_EQ(hidden.error().serverCode, 404);

    // The cliente profile may not write: 403 is an Error too.
    std::string clienteToken = Login(ReferenceServer::CLIENT_EMAIL, ReferenceServer::CLIENT_PASSWORD);
    ResultSlot<Configuracion> forbidden;
    online->UploadConfiguration(MakeConfiguration("0f8fad5b-d9cb-469f-a165-70867728950e", "X", false), 11, clienteToken,
        forbidden.Action());
    Wait(forbidden);
    ASSERT_TRUE(forbidden.failed());
    EXPECT_EQ(forbidden.error().serverCode, 403);

    // A server fault: its configurations table is gone.
    sqlite3* db = nullptr;
    // A second connection to the database file of the running server.
    ASSERT_EQ(sqlite3_open(server->DatabasePath().c_str(), &db), SQLITE_OK);
    // The server may hold a lock at this moment. With the timeout SQLite retries for up to 5000 ms
    // instead of returning SQLITE_BUSY at once.
    sqlite3_busy_timeout(db, 5000);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE configuraciones", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Closed before the next request, so this connection cannot hold a lock when the server reads
    // the file.
    sqlite3_close(db);
    ResultSlot<std::optional<Configuraciones>> fault;
    online->GetConfiguracionesViewer(token, fault.Action());
    Wait(fault);
    ASSERT_TRUE(fault.failed());
    EXPECT_EQ(fault.error().serverCode, 500);
    // The server's general text; the SQLite error about the dropped table does not reach the
    // client.
    EXPECT_EQ(fault.error().serverMessage, "internal server error");
    EXPECT_EQ(fault.error().message, "");
    EXPECT_EQ(fault.calls, 1);
}

// The login comes before the stop, so the token is good and the missing server is the only reason
// to fail. The five operations cover a list, bytes, text, a delete and an upload.
TEST_F(OnlineFailuresTest, StoppedServerGivesANetworkErrorToEveryKindOfOperation)
{
    std::string token = Login();
    server->Stop();

    ResultSlot<std::optional<Configuraciones>> list;
    ResultSlot<std::vector<std::uint8_t>> bytes;
    ResultSlot<std::string> lines;
    ResultSlot<Acknowledged> deleted, uploaded;
    // All five are started before a frame runs, so they are pending together and each must still
    // find its own action.
    online->GetConfiguracionesViewer(token, list.Action());
    online->DownloadConfiguration(1, token, bytes.Action());
    online->GetCustomLines(token, lines.Action());
    online->DeleteCustomLine("l-1", token, deleted.Action());
    CustomLineData line;
    line.id = "l-2";
    line.name = "L";
    online->UploadCustomLines(line, token, uploaded.Action());
    ASSERT_TRUE(FramesUntil([&] {
        return list.arrived() && bytes.arrived() && lines.arrived() && deleted.arrived() && uploaded.arrived();
    }));
    for (int calls : {list.calls, bytes.calls, lines.calls, deleted.calls, uploaded.calls})
        EXPECT_EQ(calls, 1);
    // Stops the test if one succeeded, since the loop below reads error() of every slot.
    ASSERT_TRUE(list.failed() && bytes.failed() && lines.failed() && deleted.failed() && uploaded.failed());
    for (const Error* e : {&list.error(), &bytes.error(), &lines.error(), &deleted.error(), &uploaded.error()}) {
        // 0 stands for no HTTP status at all. The text of the network failure is in both message
        // and serverMessage, unlike a refusal, which leaves message empty.
        EXPECT_EQ(e->serverCode, 0);
        EXPECT_FALSE(e->message.empty());
        EXPECT_EQ(e->message, e->serverMessage);
    }
}

TEST_F(OnlineFailuresTest, AServerThatNeverAnswersTimesOut)
{
    SilentPort silent;
    OnlineManager* client = MakeClient(silent.BaseUrl());
    // The client must give up after one second by itself. The wait below allows ten, so a client
    // that ignores its timeout fails the test instead of hanging it.
    client->timeout = std::chrono::seconds(1);
    ResultSlot<std::optional<DataSyncronize>> slot;
    client->GetSyncronize("token", slot.Action());
    ASSERT_TRUE(FramesUntil([&] { return slot.arrived(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(slot.failed());
    EXPECT_EQ(slot.error().serverCode, 0);
    // Only this part of the text is compared; the rest may differ.
    EXPECT_NE(slot.error().serverMessage.find("timed out"), std::string::npos) << slot.error().serverMessage;
}

// The limit is inclusive: an answer of 5000 bytes is refused at 4096 and accepted at 5000. The
// limits are changed on a live client, and each request goes by the values set before it.
TEST_F(OnlineFailuresTest, AnAnswerOverTheLimitIsAnErrorAndAnUnusableLimitIsRefused)
{
    ScriptedServer scripted([](const ScriptedServer::Request&) {
        return ScriptedServer::Answer {200, std::string(5000, 'x'), "application/octet-stream"};
    });
    OnlineManager* client = MakeClient(scripted.BaseUrl());
    client->maxAnswerBytes = 4096;
    ResultSlot<std::vector<std::uint8_t>> tooLarge;
    client->DownloadConfiguration(1, "t", tooLarge.Action());
    Wait(tooLarge);
    ASSERT_TRUE(tooLarge.failed());
    // The text names the limit in force, not the size of the answer.
    EXPECT_EQ(tooLarge.error().serverMessage, "the answer is larger than the limit of 4096 bytes");
    EXPECT_FALSE(tooLarge.error().message.empty());

    client->maxAnswerBytes = 5000;
    ResultSlot<std::vector<std::uint8_t>> fits;
    client->DownloadConfiguration(1, "t", fits.Action());
    Wait(fits);
    ASSERT_FALSE(fits.failed()) << fits.error().ToString();
    EXPECT_EQ(fits.ok().size(), 5000u);

    // Limits set by code out of range are an Error too, never a throw.
    for (auto limits : {std::pair<long, long> {-1, 5000}, std::pair<long, long> {1000, 0}}) {
        // first is the timeout in milliseconds and second the limit in bytes. Each pair has one
        // bad value: -1 ms with 5000 bytes, then 1000 ms with 0 bytes.
        client->timeout = std::chrono::milliseconds(limits.first);
        client->maxAnswerBytes = limits.second;
        ResultSlot<std::vector<std::uint8_t>> refused;
        client->DownloadConfiguration(1, "t", refused.Action());
        Wait(refused);
        Frames(3);
        EXPECT_EQ(refused.calls, 1);
        ASSERT_TRUE(refused.failed());
        // -1, as for other requests that are given up before sending.
        EXPECT_EQ(refused.error().serverCode, -1);
    }
    // The two requests are the one that was too large and the one that fitted; the two refused
    // ones did not reach the server.
    EXPECT_EQ(scripted.requests().size(), 2u);
}

// Separates three outcomes of an answer: a record, no record, and an Error. The same body can mean
// different things to different operations, so each case names the operation too.
TEST_F(OnlineFailuresTest, AnswersThatAreNoneOrNotTheRecordExpected)
{
    struct Case {
        const char* name;
        ScriptedServer::Answer answer;
        // Reduces each operation's result to three values: whether it failed, the code of the
        // Error or 0, and whether it succeeded without a record.
        std::function<void(OnlineManager&, std::function<void(bool failed, std::int64_t code, bool none)>)> run;
        bool failed;
        bool none;
    };
    auto snapshot = [](OnlineManager& o, auto done) {
        // done is copied into the action, because the action runs in a later frame, when this
        // lambda has long returned.
        o.GetSyncronize("t", [done](const OnlineResult<std::optional<DataSyncronize>>& r) {
            bool failed = std::holds_alternative<Error>(r);
            // failed is tested first: std::get<1> on a result that holds an Error would throw.
            done(failed, failed ? std::get<Error>(r).serverCode : 0, !failed && !std::get<1>(r));
        });
    };
    auto upload = [](OnlineManager& o, auto done) {
        Configuracion c;
        c.uuid = "u";
        // An upload without layout bytes is refused before sending, so these bytes are needed to
        // get as far as the scripted answer.
        c.binario_escena = std::vector<std::uint8_t> {1, 2, 3};
        o.UploadConfiguration(c, 11, "t", [done](const OnlineResult<Configuracion>& r) {
            bool failed = std::holds_alternative<Error>(r);
            // An upload has to return a record, so its result has no "none" and the value is fixed
            // to false.
            done(failed, failed ? std::get<Error>(r).serverCode : 0, false);
        });
    };
    auto info = [](OnlineManager& o, auto done) {
        o.GetConfigurationInfo(3, "t", [done](const OnlineResult<std::optional<Configuracion>>& r) {
            bool failed = std::holds_alternative<Error>(r);
            done(failed, failed ? std::get<Error>(r).serverCode : 0, !failed && !std::get<1>(r));
        });
    };
    // The caller gets the text as it came, yet it is checked first: the body "oops" with status
    // 200 is an Error.
    auto lines = [](OnlineManager& o, auto done) {
        o.GetCustomLines("t", [done](const OnlineResult<std::string>& r) {
            bool failed = std::holds_alternative<Error>(r);
            done(failed, failed ? std::get<Error>(r).serverCode : 0, false);
        });
    };
    // The last two values are failed and none. For a snapshot "[]" and an empty body mean none,
    // while "{}" is a record with nothing in it. For the information request "[]" is an Error. An
    // upload answer needs an id other than 0. The 100,000 open brackets must be turned down by the
    // parser and not exhaust the stack, and a 302 is reported, not followed.
    const Case cases[] = {
        {"snapshot []", {200, "[]"}, snapshot, false, true},
        {"snapshot empty", {200, ""}, snapshot, false, true},
        {"snapshot {}", {200, "{}"}, snapshot, false, false},
        {"snapshot not JSON", {200, "<html>"}, snapshot, true, false},
        {"snapshot wrong type", {200, R"({"zonas":{}})"}, snapshot, true, false},
        {"snapshot nested 100,000 levels", {200, R"({"zonas":)" + std::string(100000, '[')}, snapshot, true, false},
        {"snapshot 302", {302, ""}, snapshot, true, false},
        {"upload without id", {201, R"({"nombre":"x"})"}, upload, true, false},
        {"upload id 0", {201, R"({"id":0,"version":1})"}, upload, true, false},
        {"upload empty", {201, ""}, upload, true, false},
        {"upload stored", {201, R"({"id":5,"version":1})"}, upload, false, false},
        {"info empty", {200, ""}, info, false, true},
        {"info array", {200, "[]"}, info, true, false},
        {"custom lines not JSON", {200, "oops"}, lines, true, false},
        {"custom lines 422", {422, R"({"error":"no"})"}, lines, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer scripted([&](const ScriptedServer::Request&) { return c.answer; });
        OnlineManager* client = MakeClient(scripted.BaseUrl());
        int calls = 0;
        bool failed = false, none = false;
        std::int64_t code = 0;
        c.run(*client, [&](bool f, std::int64_t status, bool n) {
            ++calls;
            failed = f;
            code = status;
            none = n;
        });
        ASSERT_TRUE(FramesUntil([&] { return calls > 0; }));
        // Leaves time for a second delivery, which would raise calls to 2.
        Frames(3);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(failed, c.failed);
        EXPECT_EQ(none, c.none);
        if (failed) {
            // The Error carries the HTTP status even if the status was a success and only the body
            // was unusable: "snapshot not JSON" gives 200 and "upload id 0" gives 201.
            EXPECT_EQ(code, c.answer.status);
        }
    }
}

// Without a token there is nothing to send a second request with, so each case stops after one.
// The outcome is a refusal for the login rules, no answer, or an Error.
TEST_F(OnlineFailuresTest, LoginAnswersWithoutTokenAreNoUsableAnswerAndTheSecondRequestIsNotMade)
{
    struct Case {
        const char* name;
        ScriptedServer::Answer answer;
        bool failed;
    };
    // failed = false covers two outcomes. The cases named "refused" deliver a Session with the
    // error text, with 200 as well as with 403; the others deliver an empty optional. An error
    // text with 404 or 500 is not a refusal.
    const Case cases[] = {
        {"empty", {200, ""}, false},
        {"empty object", {200, "{}"}, false},
        {"null token", {200, R"({"token":null,"user":{"id":4}})"}, false},
        {"not JSON", {200, "<html>"}, true},
        {"refused with 2xx", {200, R"({"error":"blocked"})"}, false},
        {"refused with 403", {403, R"({"error":"blocked"})"}, false},
        // No refusal, whatever the body says: the server cannot be used.
        {"not found", {404, R"({"error":"not found"})"}, true},
        {"server fault", {500, R"({"error":"broken"})"}, true},
        {"server fault without body", {503, ""}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer scripted([&](const ScriptedServer::Request&) { return c.answer; });
        OnlineManager* client = MakeClient(scripted.BaseUrl());
        Session session;
        // Values a login could overwrite. They must be unchanged afterwards, even for the null
        // token, whose answer brings a user with id 4.
        session.id = 9;
        session.name = "typed@test.vesk";
        session.password = "typed";
        ResultSlot<std::optional<Session>> slot;
        client->GetSession("typed@test.vesk", "typed", session, slot.Action());
        Wait(slot);
        Frames(3);
        EXPECT_EQ(slot.calls, 1);
        ASSERT_EQ(scripted.requests().size(), 1u);
        EXPECT_EQ(scripted.requests()[0].path, "/api/authenticate");
        EXPECT_EQ(session.token, "");
        EXPECT_EQ(session.name, "typed@test.vesk");
        EXPECT_EQ(session.password, "typed");
        // rfind with position 0 matches only at the start of the name. The name of a case thus
        // selects its checks, and renaming a "refused" case would change them.
        if (std::string(c.name).rfind("refused", 0) == 0) {
            ASSERT_FALSE(slot.failed());
            ASSERT_TRUE(slot.ok());
            EXPECT_EQ(slot.ok()->error, "blocked");
            EXPECT_EQ(session.error, "blocked");
            continue;
        }
        // A slot that did not fail must be empty here: the server answered, but with nothing a
        // login can use.
        EXPECT_EQ(slot.failed(), c.failed);
        if (c.failed) {
            EXPECT_EQ(slot.error().serverCode, c.answer.status);
        } else {
            EXPECT_FALSE(slot.ok());
        }
        EXPECT_EQ(session.id, 9);
        EXPECT_FALSE(session.user);
    }
}

// The login stops halfway: the first answer is already stored in the session when the second
// request fails. The caller gets an Error although the session now has a token.
TEST_F(OnlineFailuresTest, AFailedUserRequestEndsTheLoginWithAnError)
{
    ScriptedServer scripted([](const ScriptedServer::Request& req) {
        // The first request is told from the second by its path, so one handler can accept the one
        // and fail the other.
        if (req.path == "/api/authenticate")
            return ScriptedServer::Answer {200, R"({"token":"abc","user":{"id":4,"profile":"editor"}})"};
        return ScriptedServer::Answer {500, R"({"error":"broken"})"};
    });
    OnlineManager* client = MakeClient(scripted.BaseUrl());
    Session session;
    ResultSlot<std::optional<Session>> slot;
    client->GetSession("a@b.c", "p", session, slot.Action());
    Wait(slot);
    Frames(3);
    EXPECT_EQ(slot.calls, 1);
    ASSERT_TRUE(slot.failed());
    EXPECT_EQ(slot.error().serverCode, 500);
    // Taken from the error field of the JSON body, not the whole body.
    EXPECT_EQ(slot.error().serverMessage, "broken");
    // The first answer was taken; the second request carried its token.
    EXPECT_EQ(session.token, "abc");
    // From user.id of the first answer, since the second brought no user.
    EXPECT_EQ(session.id, 4);
    auto seen = scripted.requests();
    ASSERT_EQ(seen.size(), 2u);
    // At the first request there is no token yet, so the header must be missing and not just
    // empty.
    EXPECT_FALSE(seen[0].HasHeader("authorization"));
    // Form encoding: the "@" becomes %40, while the dot stays as it is.
    EXPECT_EQ(seen[0].body, "email=a%40b.c&password=p");
    EXPECT_EQ(seen[1].path, "/api/authenticated_user");
    EXPECT_EQ(seen[1].Header("authorization"), "Bearer abc");
}

// Runs against the reference server and not a scripted one; the -1 shows that the Error is the
// client's own and not a 401 from the server.
TEST_F(OnlineFailuresTest, ATokenThatCannotTravelInAHeaderFailsInALaterFrame)
{
    ResultSlot<std::optional<DataSyncronize>> slot;
    online->GetSyncronize("abc\r\nX-Forged: 1", slot.Action());
    EXPECT_FALSE(slot.arrived());
    Wait(slot);
    ASSERT_TRUE(slot.failed());
    EXPECT_EQ(slot.error().serverCode, -1);
}

} // namespace
