/*
 * Checks login and logout in the session manager: the online login, its refusals, the offline
 * check against the stored Session row, and what a logout clears. Tests look at the callback's
 * result, the run-wide static session and the Session table, which have to agree. The offline
 * tests need a row first, so they log in online or store one by hand, and then stop the server,
 * emulate a lost connection or point the client at a stub. A logout between two logins empties the
 * session, so later values must come from the second one.
 */
#include "tests/services/session/SessionFixture.h"
#include "tests/services/session/StubServer.h"

#include "engine/scene/SceneManager.h"
#include "engine/ui/InputField.h"

namespace {

// Reads the password column as it is stored. The text for a missing row differs from the expected
// stored forms, so a comparison fails with a readable reason.
std::string StoredPassword(SQLiteConnection& db, int id)
{
    auto rows = db.Query<Session>("SELECT * FROM Session WHERE Id = ?", id);
    return rows.empty() ? std::string("(no row)") : rows.front().password;
}

} // namespace

TEST_F(SessionTest, OnlineLoginStoresTheSessionAsTheOnlyLastOneWithItsPasswordEncrypted)
{
    LoginResult first = LoginEditor();
    ASSERT_TRUE(first.ok()) << (first.error ? first.error->message : "");
    EXPECT_TRUE(session().isLogged);
    EXPECT_TRUE(session().isOnlineConnection);
    EXPECT_EQ(session().id, ReferenceServer::EDITOR_ID);
    EXPECT_EQ(session().profile, "editor");
    EXPECT_FALSE(session().token.empty());
    ASSERT_TRUE(session().user);
    EXPECT_EQ(session().user->email, ReferenceServer::EDITOR_EMAIL);
    // Can be compared with a constant because the test settings fix pass phrase, salt and
    // initialisation vector, so the same password gives the same stored text.
    EXPECT_EQ(session().password, kEditorPasswordStored);
    EXPECT_EQ(StoredPassword(db(), ReferenceServer::EDITOR_ID), kEditorPasswordStored);

    sessions().LogoutSession();
    // A second user makes the mark move: two rows remain, one of them has LastSession = 1, and it
    // is the newer login's.
    ASSERT_TRUE(Login(ReferenceServer::SECOND_EDITOR_EMAIL, ReferenceServer::SECOND_EDITOR_PASSWORD).ok());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Session"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Session WHERE LastSession = 1"), 1);
    EXPECT_EQ(Count("SELECT Id FROM Session WHERE LastSession = 1"), ReferenceServer::SECOND_EDITOR_ID);
    // A row holding the plain text editor-pass would match this pattern.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Session WHERE User_Password LIKE '%pass%'"), 0);
}

TEST_F(SessionTest, EditorEditionRefusesTheClienteProfileAndStoresNothing)
{
    // The viewer edition accepts this same login, so the refusal comes from the edition's rule and
    // not from the name or password.
    LoginResult result = Login(ReferenceServer::CLIENT_EMAIL, ReferenceServer::CLIENT_PASSWORD);
    ASSERT_EQ(result.calls, 1);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->message, Message(401));
    EXPECT_EQ(result.error->serverMessage, Message(401));
    EXPECT_EQ(result.error->serverCode, -1);
    // Without this, the comparisons above would also hold if message 401 were missing and both
    // sides were empty.
    EXPECT_FALSE(Message(401).empty());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Session"), 0);
    // Nothing of the refused user stays in the run-wide session.
    EXPECT_FALSE(session().isLogged);
    EXPECT_TRUE(session().token.empty());
    EXPECT_FALSE(session().user);
    EXPECT_TRUE(session().password.empty());
    EXPECT_EQ(session().id, -1);
}

// Counterpart of the editor's refusal: with the same name and password, the edition alone decides
// whether the profile may log in.
TEST_F(SessionViewerTest, ViewerEditionAcceptsTheClienteProfile)
{
    ASSERT_TRUE(Login(ReferenceServer::CLIENT_EMAIL, ReferenceServer::CLIENT_PASSWORD).ok());
    EXPECT_EQ(session().profile, "cliente");
    EXPECT_EQ(session().id, ReferenceServer::CLIENT_ID);
    EXPECT_EQ(StoredPassword(db(), ReferenceServer::CLIENT_ID), kClientePasswordStored);
}

TEST_F(SessionTest, AServerRefusalIsMessage401WithoutFallingBackToAMatchingStoredSession)
{
    // A stored row that would let the offline check accept this password.
    Session row;
    row.id = ReferenceServer::EDITOR_ID;
    row.name = ReferenceServer::EDITOR_EMAIL;
    row.password = SessionManager::EncryptPassword("wrong-pass");
    row.profile = "editor";
    // Stored directly through the data service, since no online login with this password could
    // have created the row.
    dataService().CachedSession(row);

    // The server is running and says no, which is final. A fallback would find the row above,
    // match name and password, and log the user in.
    LoginResult result = Login(ReferenceServer::EDITOR_EMAIL, "wrong-pass");
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->message, Message(401));
    EXPECT_FALSE(session().isLogged);
    EXPECT_TRUE(session().token.empty());
    EXPECT_TRUE(session().password.empty());
    EXPECT_EQ(session().id, -1);
}

TEST_F(SessionTest, WithoutAServerTheStoredSessionLetsTheSameNameAndPasswordIn)
{
    ASSERT_TRUE(LoginEditor().ok());
    sessions().LogoutSession();
    // Stopped only after the online login has left a stored row to check against.
    server->Stop();

    // The wrong password goes first, so the correct login below also shows that a refused attempt
    // leaves the stored row usable.
    LoginResult wrong = Login(ReferenceServer::EDITOR_EMAIL, "not-the-password");
    ASSERT_TRUE(wrong.error);
    EXPECT_EQ(wrong.error->message, Message(401));
    EXPECT_EQ(session().id, -1);
    EXPECT_FALSE(session().isLogged);

    LoginResult offline = LoginEditor();
    ASSERT_TRUE(offline.ok());
    EXPECT_TRUE(session().isLogged);
    // This flag tells an offline login from an online one. The id and profile below come from the
    // stored row, because the session was emptied before.
    EXPECT_FALSE(session().isOnlineConnection);
    EXPECT_EQ(session().id, ReferenceServer::EDITOR_ID);
    EXPECT_EQ(session().profile, "editor");
    EXPECT_EQ(session().password, kEditorPasswordStored);
    // The offline check stores nothing.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Session"), 1);
}

TEST_F(SessionTest, UnknownUserWithoutAServerIsRefused)
{
    // The name and password are valid on the server, but no login was ever stored here, so the
    // offline check has nothing to compare with and refuses.
    server->Stop();
    LoginResult result = LoginEditor();
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->message, Message(401));
    EXPECT_EQ(session().id, -1);
}

TEST_F(SessionTest, EmulatedLossOfConnectionFallsBackToTheOfflineCheck)
{
    ASSERT_TRUE(LoginEditor().ok());
    sessions().LogoutSession();
    // The server keeps running, so an offline result shows that the emulated loss takes the same
    // path as a real one.
    hub->managers->online->notConnectionEmulated = true;
    ASSERT_TRUE(LoginEditor().ok());
    EXPECT_FALSE(session().isOnlineConnection);
}

// Answers of a server that give no usable login: each falls back to the
// offline check with the typed name and password.
TEST_F(SessionTest, EmptyOrTokenlessAnswersFallBackToTheOfflineCheck)
{
    // A case without a user answer leaves that endpoint unset, and the stub would reply 404 if it
    // were asked.
    struct Case {
        const char* what;
        StubServer::Answer authenticate;
        std::optional<StubServer::Answer> user;
    };
    const std::string token = R"({"token":"t-123","error":""})";
    // Four cases fail at the authenticate step; the two with a user answer get a token and fail at
    // the second step. The 404 carries an error text and still leads to the offline check, unlike
    // a refused password.
    const Case cases[] = {
        {"empty authenticate body", {200, ""}, std::nullopt},
        {"authenticate without a token", {200, R"({"error":""})"}, std::nullopt},
        {"authenticate with an empty token", {200, R"({"token":""})"}, std::nullopt},
        {"empty user answer", {200, token}, StubServer::Answer {200, ""}},
        {"server error on the user answer", {200, token}, StubServer::Answer {500, "{}"}},
        {"authenticate not found", {404, R"({"error":"nope"})"}, std::nullopt},
    };
    Session row;
    // The stub's answers contain no id, so finding 42 in the session shows that the login came
    // from this row.
    row.id = 42;
    row.name = "offline@test.vesk";
    row.password = SessionManager::EncryptPassword("offline-pass");
    row.profile = "editor";
    dataService().CachedSession(row);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StubServer stub;
        stub.Set("authenticate", c.authenticate);
        if (c.user)
            stub.Set("authenticated_user", *c.user);
        hub->managers->online->url = OnlineManager::UrlPattern(stub.BaseUrl());
        // Empties the session left by the previous case, so the checks below see this login's
        // values.
        sessions().LogoutSession();

        LoginResult result = Login("offline@test.vesk", "offline-pass");
        ASSERT_TRUE(result.ok()) << (result.error ? result.error->message : "");
        EXPECT_TRUE(session().isLogged);
        EXPECT_FALSE(session().isOnlineConnection);
        EXPECT_EQ(session().id, 42);
        // Counted before the second login: one login sends one authenticate request, with no retry
        // ahead of the fallback.
        EXPECT_EQ(stub.Hits("authenticate"), 1);

        sessions().LogoutSession();
        // The same answers with another password are refused, so falling back still means a check
        // against the stored form.
        LoginResult refused = Login("offline@test.vesk", "other-pass");
        ASSERT_TRUE(refused.error);
        EXPECT_EQ(refused.error->message, Message(401));
    }
}

TEST_F(SessionTest, AUserAnswerWithoutAUserRecordIsRefused)
{
    StubServer stub;
    stub.Set("authenticate", {200, R"({"token":"t-123"})"});
    // The answer has an id and a token but no user object. The token obtained in the first step
    // must not stay in the session either.
    stub.Set("authenticated_user", {200, R"({"id":7,"token":"t-123"})"});
    hub->managers->online->url = OnlineManager::UrlPattern(stub.BaseUrl());

    LoginResult result = Login("x@test.vesk", "x-pass");
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->message, Message(401));
    EXPECT_TRUE(session().token.empty());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Session"), 0);
}

TEST_F(SessionTest, ADatabaseErrorEndsTheLoginWithAnErrorInsteadOfHanging)
{
    // Without the table, the online login fails when it stores its session, and the offline check
    // fails when it looks for one.
    db().Execute("DROP TABLE Session");

    LoginResult online = LoginEditor();
    ASSERT_EQ(online.calls, 1);
    ASSERT_TRUE(online.error);
    // Message 402 keeps a storage failure apart from refused credentials, which give 401.
    EXPECT_EQ(online.error->message, Message(402));
    EXPECT_FALSE(Message(402).empty());
    // The server had accepted the login, but a session that could not be stored is cleared again
    // instead of staying half open.
    EXPECT_FALSE(session().isLogged);
    EXPECT_TRUE(session().token.empty());
    EXPECT_TRUE(session().password.empty());

    server->Stop();
    LoginResult offline = LoginEditor();
    ASSERT_EQ(offline.calls, 1);
    ASSERT_TRUE(offline.error);
    EXPECT_EQ(offline.error->message, Message(402));
    EXPECT_FALSE(session().isLogged);
}

TEST_F(SessionTest, ActionsAddedWhileALoginRunsGetTheSameResultOnce)
{
    int calls = 0;
    // Both calls share this counter, so 2 in total means that each of them got one result.
    auto count = [&calls](const std::optional<Error>& e) {
        EXPECT_FALSE(e);
        ++calls;
    };
    sessions().LoginSession(ReferenceServer::EDITOR_EMAIL, ReferenceServer::EDITOR_PASSWORD, count);
    // Called before any frame runs, so the first login is still under way.
    sessions().LoginSession(ReferenceServer::EDITOR_EMAIL, ReferenceServer::EDITOR_PASSWORD, count);
    ASSERT_TRUE(FramesUntil([&] { return calls >= 2; }));
    Frames(20);
    EXPECT_EQ(calls, 2);
    // The listeners are removed once served; left in place, they would be called again with the
    // next login's result.
    EXPECT_EQ(sessions().sessionManagerEvent.listenerCount(), 0u);
}

TEST_F(SessionTest, LogoutClearsTheSessionAndTheContextButNotTheStoredRows)
{
    ASSERT_TRUE(LoginEditor().ok());
    // Default values are enough here, because the checks after the logout only ask whether
    // something is still set.
    sessions().currentZone = Zona {};
    sessions().currentProject = Proyecto {};
    sessions().CurrentConfiguracion(Configuracion {});
    sessions().currentConfigurationWindow = GameObject::Create("Window");

    sessions().LogoutSession();
    EXPECT_EQ(session().id, -1);
    EXPECT_TRUE(session().token.empty());
    EXPECT_TRUE(session().name.empty());
    EXPECT_TRUE(session().password.empty());
    EXPECT_FALSE(session().user);
    EXPECT_FALSE(session().isLogged);
    EXPECT_FALSE(session().isOnlineConnection);
    EXPECT_EQ(session().lastSession, 1);
    EXPECT_FALSE(sessions().currentZone);
    EXPECT_FALSE(sessions().currentProject);
    EXPECT_FALSE(sessions().CurrentConfiguracion());
    EXPECT_FALSE(sessions().currentConfigurationWindow);
    // The row keeps its mark after the logout, so the last user is still known.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Session WHERE LastSession = 1"), 1);
}

TEST_F(SessionTest, TheSessionAndItsContextLiveOnTheHubAcrossSceneChanges)
{
    ASSERT_TRUE(LoginEditor().ok());
    sessions().currentZone = Zona {1, "Norte", "", "", std::nullopt};
    SceneManager::RegisterScene("Other", [] { GameObject::Create("Thing"); });
    SceneManager::LoadScene("Other");
    Frames(2);
    // Read again from the hub after the scene change, which shows that the hub and its session
    // manager survived it.
    ASSERT_TRUE(hub->managers->sessionManager);
    EXPECT_TRUE(SessionManager::session.isLogged);
    ASSERT_TRUE(hub->managers->sessionManager->currentZone);
    EXPECT_EQ(hub->managers->sessionManager->currentZone->nombre, "Norte");
}

TEST_F(SessionTest, LastSessionFillsTheFieldsAndAnUnreadablePasswordLeavesItsFieldEmpty)
{
    GameObject* go = GameObject::Create("Fields");
    InputField* user = GameObject::Create("User", go->transform())->AddComponent<InputField>();
    InputField* password = GameObject::Create("Password", go->transform())->AddComponent<InputField>();
    password->SetContentType(InputContentType::PASSWORD);

    user->SetTextWithoutNotify("typed");
    sessions().GetLastSession(user, password);
    // The text typed beforehand makes an untouched field distinguishable from one that was
    // cleared.
    EXPECT_EQ(user->text(), "typed"); // no stored session: unchanged

    ASSERT_TRUE(LoginEditor().ok());
    sessions().GetLastSession(user, password);
    EXPECT_EQ(user->text(), ReferenceServer::EDITOR_EMAIL);
    EXPECT_EQ(password->text(), ReferenceServer::EDITOR_PASSWORD);

    log.Clear();
    // Three stored texts from which no password can be read. The name must be filled in all the
    // same, because only the password depends on decryption.
    for (const char* stored : {"not base64 !", "kL2zPyZjl0+p2seWFeCtNw", "AAAAAAAAAAAAAAAAAAAAAA=="}) {
        SCOPED_TRACE(stored);
        db().Execute("UPDATE Session SET User_Password = ? WHERE LastSession = 1", std::string(stored));
        // Put in before the call, so that an empty field afterwards means it was actively cleared
        // and no old password stays visible.
        password->SetTextWithoutNotify("left over");
        sessions().GetLastSession(user, password);
        EXPECT_EQ(user->text(), ReferenceServer::EDITOR_EMAIL);
        EXPECT_EQ(password->text(), "");
    }
    EXPECT_FALSE(log.Contains(ReferenceServer::EDITOR_PASSWORD));
}

TEST_F(SessionTest, TheSessionsDiagnosticTextHoldsNeitherPasswordNorToken)
{
    ASSERT_TRUE(LoginEditor().ok());
    std::string text = session().ToString();
    // Makes sure the text describes the session; an empty text would satisfy the password checks
    // below.
    EXPECT_NE(text.find(ReferenceServer::EDITOR_EMAIL), std::string::npos);
    // An empty token would be found at position 0 and fail here, so this check cannot pass for
    // lack of a token.
    EXPECT_EQ(text.find(session().token), std::string::npos);
    EXPECT_EQ(text.find(session().password), std::string::npos);
    EXPECT_EQ(text.find(ReferenceServer::EDITOR_PASSWORD), std::string::npos);
}

TEST_F(SessionTest, NoPasswordOrTokenReachesTheLog)
{
    ASSERT_TRUE(LoginEditor().ok());
    // The session is ended and the server stopped so that the next two logins, one accepted and
    // one refused, go through the offline check and its logging as well.
    sessions().LogoutSession();
    server->Stop();
    ASSERT_TRUE(LoginEditor().ok());
    ASSERT_TRUE(Login(ReferenceServer::EDITOR_EMAIL, "wrong-secret").error);
    // Looks for the typed password, its stored form and the refused password, so neither plain nor
    // encrypted text may be logged.
    for (const char* secret : {ReferenceServer::EDITOR_PASSWORD, kEditorPasswordStored, "wrong-secret"})
        EXPECT_FALSE(log.Contains(secret)) << secret;
}
