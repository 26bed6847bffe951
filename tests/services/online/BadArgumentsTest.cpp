// Arguments that cannot be sent: every operation delivers one Error to its
// action, in a later frame, and nothing reaches the server.

#include "tests/services/online/OnlineFixture.h"
#include "tests/services/online/ScriptedServer.h"

#include <functional>

namespace {

using OnlineBadArgumentsTest = OnlineTest;

// What an action saw: how often it ran and the Error, if one came.
struct Seen {
    // Read once right after the call, before a frame has run, and again after extra frames, so it
    // catches both a delivery inside the call and a second one.
    int calls = 0;
    // Stays empty when the action gets a success. A second Error would overwrite the first, so the
    // count has to be checked along with it.
    std::optional<Error> error;
};

// T appears only in the return type, so each caller has to name it. The action keeps a reference
// to the Seen given, which therefore has to live until the action has run.
template <class T>
OnlineAction<T> Record(Seen& seen)
{
    return [&seen](const OnlineResult<T>& result) {
        ++seen.calls;
        if (const Error* e = std::get_if<Error>(&result))
            seen.error = *e;
    };
}

// The id goes into the item unchanged, so the caller decides whether the line can be encoded; id
// and name of the line itself are usable either way.
CustomLineData LineWithItems(const std::string& firstId)
{
    CustomLineData line;
    line.id = "l-1";
    line.name = "Alfa";
    Item item;
    item.SetIDs(firstId, std::string());
    line.Items.Add(item);
    return line;
}

// Each case has one bad argument among usable ones, so the Error can be traced to that argument.
// The same checks then run for all operations, whatever their result type.
TEST_F(OnlineBadArgumentsTest, EveryOperationDeliversOneErrorAndSendsNothing)
{
    // Put into a header as it stands, the CR LF would end that header and make X-Forged a header
    // of its own.
    const std::string forged = "abc\r\nX-Forged: 1";
    Configuracion config = MakeConfiguration("0f8fad5b-d9cb-469f-a165-70867728950e", "Planta", false);
    // A copy, so config keeps its layout and the upload case with the bad token fails for the
    // token alone.
    Configuracion withoutLayout = config;
    withoutLayout.binario_escena.reset();
    CustomLineData line = LineWithItems("00000000-0000-4000-8000-000000000001");
    // This line is paired with the usable token "t", so the encoding of the items is what stops
    // the upload.
    CustomLineData notEncodable = LineWithItems("\xff\xfe"); // not UTF-8

    // The result types differ from operation to operation; std::function hides them, because each
    // lambda names its own T for Record.
    struct Case {
        const char* name;
        std::function<void(OnlineManager&, Seen&)> call;
    };
    const Case cases[] = {
        {"snapshot, token with a line break", [&](OnlineManager& o, Seen& s) { o.GetSyncronize(forged, Record<std::optional<DataSyncronize>>(s)); }},
        {"viewer list, token with a line break",
            [&](OnlineManager& o, Seen& s) { o.GetConfiguracionesViewer(forged, Record<std::optional<Configuraciones>>(s)); }},
        {"project list, token with a line break",
            [&](OnlineManager& o, Seen& s) { o.GetFilteredConfigurations(11, forged, Record<std::optional<Configuraciones>>(s)); }},
        {"information, token with a line break",
            [&](OnlineManager& o, Seen& s) { o.GetConfigurationInfo(3, forged, Record<std::optional<Configuracion>>(s)); }},
        {"layout download, token with a line break",
            [&](OnlineManager& o, Seen& s) { o.DownloadConfiguration(3, forged, Record<std::vector<std::uint8_t>>(s)); }},
        {"picture download, token with a line break",
            [&](OnlineManager& o, Seen& s) { o.DownloadConfigurationImage(3, forged, Record<std::vector<std::uint8_t>>(s)); }},
        {"upload, token with a line break",
            [&](OnlineManager& o, Seen& s) { o.UploadConfiguration(config, 11, forged, Record<Configuracion>(s)); }},
        {"upload without layout bytes",
            [&](OnlineManager& o, Seen& s) { o.UploadConfiguration(withoutLayout, 11, "t", Record<Configuracion>(s)); }},
        {"reassignment, token with a line break",
            [&](OnlineManager& o, Seen& s) {
                // The ids body is valid JSON, which leaves the token as the reason for the Error.
                o.UploadReassignConfiguration(11, 12, R"({"ids":[4]})", forged, Record<std::optional<Configuracion>>(s));
            }},
        {"custom-line list, token with a line break", [&](OnlineManager& o, Seen& s) { o.GetCustomLines(forged, Record<std::string>(s)); }},
        {"custom-line download, token with a line break",
            [&](OnlineManager& o, Seen& s) { o.DownloadCustomLine("l-1", forged, Record<std::vector<std::uint8_t>>(s)); }},
        {"custom-line download without an id",
            [&](OnlineManager& o, Seen& s) { o.DownloadCustomLine("", "t", Record<std::vector<std::uint8_t>>(s)); }},
        {"custom-line upload, token with a line break",
            [&](OnlineManager& o, Seen& s) { o.UploadCustomLines(line, forged, Record<Acknowledged>(s)); }},
        {"custom-line upload of items that cannot be encoded",
            [&](OnlineManager& o, Seen& s) { o.UploadCustomLines(notEncodable, "t", Record<Acknowledged>(s)); }},
        {"custom-line rename, token with a line break",
            [&](OnlineManager& o, Seen& s) { o.RenameCustomLine("l-1", "Beta", forged, Record<std::string>(s)); }},
        {"custom-line delete, token with a line break",
            [&](OnlineManager& o, Seen& s) { o.DeleteCustomLine("l-1", forged, Record<Acknowledged>(s)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case, so requests() holds nothing from an earlier one. It would
        // answer 200 to anything, so a request sent by mistake would be recorded and not just
        // fail.
        ScriptedServer scripted([](const ScriptedServer::Request&) { return ScriptedServer::Answer {200, "{}"}; });
        OnlineManager* client = MakeClient(scripted.BaseUrl());
        Seen seen;
        c.call(*client, seen);
        EXPECT_EQ(seen.calls, 0) << "delivered inside the call";
        ASSERT_TRUE(FramesUntil([&] { return seen.calls > 0; }));
        // Three more frames give a second delivery the chance to show before the count is compared
        // with 1.
        Frames(3);
        EXPECT_EQ(seen.calls, 1);
        ASSERT_TRUE(seen.error);
        // -1 marks a request given up before sending. It differs from an HTTP status and from the
        // 0 that a network failure gives.
        EXPECT_EQ(seen.error->serverCode, -1);
        EXPECT_FALSE(seen.error->message.empty());
        EXPECT_TRUE(scripted.requests().empty());
    }
}

// A login makes two requests, and the token from the first answer goes into a header of the
// second. Here the first succeeds and the second cannot be built, so the login ends with -1 after
// one request.
TEST_F(OnlineBadArgumentsTest, ALoginTokenThatCannotTravelEndsTheLoginWithOneError)
{
    ScriptedServer scripted([](const ScriptedServer::Request&) {
        // In the raw string \r\n are JSON escapes: the server sends backslashes and letters, and
        // only parsing the answer turns them into a real line break in the token.
        return ScriptedServer::Answer {200, R"({"token":"abc\r\nX-Forged: 1","user":{"id":4}})"};
    });
    OnlineManager* client = MakeClient(scripted.BaseUrl());
    Session session;
    ResultSlot<std::optional<Session>> slot;
    client->GetSession("a@b.c", "p", session, slot.Action());
    Wait(slot);
    Frames(3);
    EXPECT_EQ(slot.calls, 1);
    ASSERT_TRUE(slot.failed());
    EXPECT_EQ(slot.error().serverCode, -1);
    EXPECT_EQ(scripted.requests().size(), 1u);
}

} // namespace
