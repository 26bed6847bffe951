// Logging in against the reference server: the two requests of a login and
// what reaches the login rules.

#include "tests/services/online/OnlineFixture.h"

namespace {

using OnlineLoginTest = OnlineTest;

// A login has two outputs. The first answer, with the token, goes into the session passed in; the
// second, with the user, goes to the action.
TEST_F(OnlineLoginTest, AcceptedLoginCachesTheTokenAndHandsOverTheUserAnswer)
{
    Session session;
    session.name = ReferenceServer::EDITOR_EMAIL;
    session.password = ReferenceServer::EDITOR_PASSWORD;
    ResultSlot<std::optional<Session>> slot;
    online->GetSession(ReferenceServer::EDITOR_EMAIL, ReferenceServer::EDITOR_PASSWORD, session, slot.Action());
    Wait(slot);

    ASSERT_FALSE(slot.failed()) << slot.error().ToString();
    ASSERT_TRUE(slot.ok());
    const Session& answer = *slot.ok();
    ASSERT_TRUE(answer.user);
    // The user handed over comes from the second request, the one made with the new token.
    EXPECT_EQ(answer.user->id, ReferenceServer::EDITOR_ID);
    EXPECT_EQ(answer.user->profile, "editor");
    EXPECT_EQ(answer.user->email, ReferenceServer::EDITOR_EMAIL);
    EXPECT_EQ(answer.error, "");

    // The first answer went to SessionCached of the session given.
    EXPECT_EQ(session.token.size(), 64u);
    EXPECT_EQ(session.error, "");
    // The session started without an id; an accepted login fills it in from the user of the first
    // answer.
    EXPECT_EQ(session.id, ReferenceServer::EDITOR_ID);
    EXPECT_EQ(session.profile, "editor");
    ASSERT_TRUE(session.user);
    EXPECT_EQ(session.user->id, ReferenceServer::EDITOR_ID);
    // The email typed before the call is still there: taking over the answer does not clear it.
    EXPECT_EQ(session.name, ReferenceServer::EDITOR_EMAIL);
    EXPECT_EQ(slot.calls, 1);

    // The token works for the other endpoints.
    ResultSlot<std::optional<DataSyncronize>> snapshot;
    online->GetSyncronize(session.token, snapshot.Action());
    Wait(snapshot);
    EXPECT_FALSE(snapshot.failed());

    // The count is read again after another request and five more frames, so a late second
    // delivery would be noticed.
    Frames(5);
    EXPECT_EQ(slot.calls, 1);
}

// A known email with a wrong password and an unknown email get the same text. Both arrive as a
// success holding a Session with an error, because the login rules have to see a refusal, while an
// Error means that the login could not be carried out.
TEST_F(OnlineLoginTest, RefusedLoginReachesTheLoginRulesAsASessionWithItsError)
{
    for (const char* email : {ReferenceServer::EDITOR_EMAIL, "nobody@test.vesk"}) {
        SCOPED_TRACE(email);
        Session session;
        // An accepted login replaces the id; a refused one must leave this 5 alone.
        session.id = 5;
        session.name = email;
        session.password = "wrong";
        ResultSlot<std::optional<Session>> slot;
        online->GetSession(email, "wrong", session, slot.Action());
        Wait(slot);

        ASSERT_FALSE(slot.failed()) << slot.error().ToString();
        ASSERT_TRUE(slot.ok());
        EXPECT_EQ(slot.ok()->error, "invalid email or password");
        EXPECT_FALSE(slot.ok()->user);
        EXPECT_EQ(session.error, "invalid email or password");
        EXPECT_EQ(session.token, "");
        // The typed name and password are the login rules' business.
        EXPECT_EQ(session.name, email);
        EXPECT_EQ(session.password, "wrong");
        EXPECT_EQ(session.id, 5);
        Frames(3);
        EXPECT_EQ(slot.calls, 1);
    }
}

// With no server the caller gets an Error and not a Session, and the typed name and password
// remain, so the login can be tried again with them.
TEST_F(OnlineLoginTest, LoginWithoutServerIsAnErrorAndLeavesTheTypedCredentials)
{
    server->Stop();
    Session session;
    session.name = ReferenceServer::EDITOR_EMAIL;
    session.password = ReferenceServer::EDITOR_PASSWORD;
    ResultSlot<std::optional<Session>> slot;
    online->GetSession(ReferenceServer::EDITOR_EMAIL, ReferenceServer::EDITOR_PASSWORD, session, slot.Action());
    Wait(slot);

    ASSERT_TRUE(slot.failed());
    EXPECT_FALSE(slot.error().message.empty());
    EXPECT_EQ(slot.error().message, slot.error().serverMessage);
    // No HTTP status was received, so the code is 0 and the network's text is in both messages.
    EXPECT_EQ(slot.error().serverCode, 0);
    EXPECT_EQ(session.name, ReferenceServer::EDITOR_EMAIL);
    EXPECT_EQ(session.password, ReferenceServer::EDITOR_PASSWORD);
    EXPECT_EQ(session.token, "");
}

// Makes one good login and then requests with a token, a password and a body, and searches each
// log entry for those four secrets.
TEST_F(OnlineLoginTest, NeitherPasswordNorTokenNorBodyReachesTheLog)
{
    Session session;
    ResultSlot<std::optional<Session>> slot;
    online->GetSession(ReferenceServer::EDITOR_EMAIL, ReferenceServer::EDITOR_PASSWORD, session, slot.Action());
    Wait(slot);
    // The token is searched for below. An empty one would be found at position 0 of each entry,
    // and the loop would fail without a real leak.
    ASSERT_FALSE(session.token.empty());

    // Failing requests are logged: with a token, with a body, with a password.
    ResultSlot<std::vector<std::uint8_t>> missing;
    online->DownloadConfiguration(9999, session.token, missing.Action());
    Wait(missing);
    ResultSlot<std::optional<Session>> refused;
    // A separate session, so the refused login cannot touch the token that the next request and
    // the search need.
    Session other;
    online->GetSession(ReferenceServer::EDITOR_EMAIL, "secret-typed-password", other, refused.Action());
    Wait(refused);
    ResultSlot<std::optional<Configuracion>> reassign;
    // The result is not checked; what counts is that the marker in the body stays out of the log.
    online->UploadReassignConfiguration(11, 12, R"({"ids":[5],"note":"body-marker-77"})", session.token, reassign.Action());
    Wait(reassign);

    for (const auto& entry : log.entries()) {
        EXPECT_EQ(entry.text.find(session.token), std::string::npos) << entry.text;
        EXPECT_EQ(entry.text.find(ReferenceServer::EDITOR_PASSWORD), std::string::npos) << entry.text;
        EXPECT_EQ(entry.text.find("secret-typed-password"), std::string::npos) << entry.text;
        EXPECT_EQ(entry.text.find("body-marker-77"), std::string::npos) << entry.text;
    }
    // Shows that failing requests really are logged, at least this one with its path. Without it,
    // an empty log would pass the loop above.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "configuracion/9999/escena"));
}

// The server is running here: the flag alone makes the login fail. Its text and the code -1000
// tell it from a real network failure, which has code 0.
TEST_F(OnlineLoginTest, EmulatedLossOfConnectionFailsEveryRequest)
{
    online->notConnectionEmulated = true;
    Session session;
    ResultSlot<std::optional<Session>> slot;
    online->GetSession(ReferenceServer::EDITOR_EMAIL, ReferenceServer::EDITOR_PASSWORD, session, slot.Action());
    Wait(slot);
    ASSERT_TRUE(slot.failed());
    EXPECT_EQ(slot.error().message, "Sin Conexion");
    EXPECT_EQ(slot.error().serverCode, -1000);
    EXPECT_EQ(session.token, "");
}

} // namespace
