/*
 * Drives the session gate with fake login, configuration and viewer windows and checks which of
 * them it opens after each kind of login. The fixture puts the fakes on a scene object and records
 * quitting, so a test starts the gate, logs in through the session manager and then calls Answer
 * to hand the result to the gate. Synchronisation and silent re-login finish in later frames, so
 * tests pump frames before checking their outcome. The later tests call the silent re-login
 * directly, some of them against canned server answers.
 */
#include "tests/services/session/SessionFixture.h"
#include "tests/services/session/StubServer.h"

#include "engine/platform/Program.h"

namespace {

// Stand-ins for the window scene's windows: they record what the gate asks.
class FakeLogin : public LoginWindowBase {
public:
    int shows = 0;
    int hides = 0;
    // Actions are kept instead of run, so a test can perform a real login between the gate's
    // request and the window's answer.
    std::vector<std::function<void(bool)>> actions;
    void ShowLoginWindow(std::function<void(bool)> action) override
    {
        ++shows;
        actions.push_back(std::move(action));
    }
    void HideLoginWindow() override { ++hides; }
    void Answer(bool confirmation)
    {
        // The list is emptied before the actions run, because an action may lead to
        // ShowLoginWindow again. Such a push lands in the fresh list and waits for the next
        // Answer, instead of growing the vector being walked.
        auto pending = std::exchange(actions, {});
        for (auto& a : pending)
            a(confirmation);
    }
};

class FakeConfiguration : public ConfigurationWindowBase {
public:
    int tabs = 0;
    int folders = 0;
    void EnableWindowTabs() override { ++tabs; }
    void EnableWindowFolders() override { ++folders; }
};

class FakeViewList : public ViewConfigurationWindowBase {
public:
    int synchronised = 0;
    int local = 0;
    void EnableWindowAndSyncronize() override { ++synchronised; }
    void EnableWindowAndNotSyncronize() override { ++local; }
};

} // namespace

class SessionGateTest : public SessionTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first: it builds the runtime that holds the scene object and the
        // hub whose gate is tested.
        SessionTest::SetUp();
        GameObject* scene = GameObject::Create("Windows");
        login = scene->AddComponent<FakeLogin>();
        configuration = scene->AddComponent<FakeConfiguration>();
        viewList = scene->AddComponent<FakeViewList>();
        // Quitting becomes a record, so the test goes on and can check the count and the exit
        // code.
        Program::SetQuitAction([this](int code) {
            ++quits;
            exitCode = code;
        });
    }
    void TearDown() override
    {
        // The quit action captures this fixture, so it is reset before the fixture goes away.
        Program::Reset();
        SessionTest::TearDown();
    }

    CheckSession& gate() { return hub->gate(); }
    int PanelCount() { return hub->managers->loader->waitPanelCounter; }

    // The login window's part: a login through the session manager, then the result.
    void LogInThroughTheWindow(const std::string& user, const std::string& password)
    {
        // A failed ASSERT returns from this helper alone: Answer is then skipped, but the calling
        // test continues and fails at its own checks.
        ASSERT_TRUE(Login(user, password).ok());
        login->Answer(true);
    }

    struct RefreshResult {
        int calls = 0;
        bool value = false;
    };
    // Starts a silent re-login and pumps frames until its callback has run. The two further frames
    // give a repeated callback the chance to raise calls above 1.
    RefreshResult Refresh()
    {
        RefreshResult result;
        gate().ManagementRefreshSession([&result](bool ok) {
            ++result.calls;
            result.value = ok;
        });
        EXPECT_TRUE(FramesUntil([&] { return result.calls > 0; }));
        Frames(2);
        return result;
    }

    FakeLogin* login = nullptr;
    FakeConfiguration* configuration = nullptr;
    FakeViewList* viewList = nullptr;
    int quits = 0;
    // Starts at -1 so that an expected exit code of 0 can only come from the quit action.
    int exitCode = -1;
};

class SessionGateViewerTest : public SessionGateTest {
protected:
    // The base SetUp reads this before it builds the hub, so the edition is settled before any
    // service exists.
    bool ViewerEdition() const override { return true; }
};

TEST_F(SessionGateTest, AnOpenSessionShowsTheTabsWithoutLoginOrSynchronisation)
{
    ASSERT_TRUE(LoginEditor().ok());
    // Taken after the login, so the login's own requests do not count; an equal size at the end
    // means the gate caused no further log entry.
    int before = server->LogText().size();
    gate().InitializeSession(login, configuration);
    Frames(3);
    EXPECT_EQ(configuration->tabs, 1);
    EXPECT_EQ(configuration->folders, 0);
    EXPECT_EQ(login->shows, 0);
    EXPECT_EQ(PanelCount(), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Zona"), 0);
    EXPECT_EQ(static_cast<int>(server->LogText().size()), before);
}

TEST_F(SessionGateViewerTest, AnOpenSessionShowsTheLocalListInTheViewer)
{
    ASSERT_TRUE(Login(ReferenceServer::CLIENT_EMAIL, ReferenceServer::CLIENT_PASSWORD).ok());
    gate().InitializeViewer(login, viewList);
    // No frame is pumped before this check, so the gate has to show the local list within the
    // InitializeViewer call.
    EXPECT_EQ(viewList->local, 1);
    EXPECT_EQ(viewList->synchronised, 0);
    EXPECT_EQ(login->shows, 0);
}

TEST_F(SessionGateTest, AfterAnOnlineLoginTheFoldersWaitForTheSynchronisation)
{
    gate().InitializeSession(login, configuration);
    ASSERT_EQ(login->shows, 1);
    // Answer passes on only success or failure. The session must already be online when it is
    // called, since that is what makes the gate choose to synchronise.
    ASSERT_TRUE(LoginEditor().ok());
    login->Answer(true);
    EXPECT_EQ(configuration->folders, 0); // the refresh is still under way
    EXPECT_EQ(PanelCount(), 1);
    ASSERT_TRUE(FramesUntil([&] { return configuration->folders > 0; }));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Zona"), 2);
    EXPECT_EQ(PanelCount(), 0);
    // Extra frames, so that a second call to EnableWindowFolders would show in the count below.
    Frames(3);
    EXPECT_EQ(configuration->folders, 1);
    EXPECT_EQ(configuration->tabs, 0);
}

TEST_F(SessionGateTest, AfterAFailedSynchronisationTheFoldersStillShow)
{
    gate().InitializeSession(login, configuration);
    ASSERT_TRUE(LoginEditor().ok());
    // Stopped between login and answer: the session still counts as online, so the gate starts a
    // refresh, and that refresh then fails.
    server->Stop();
    login->Answer(true);
    ASSERT_TRUE(FramesUntil([&] { return configuration->folders > 0; }));
    EXPECT_EQ(PanelCount(), 0);
}

TEST_F(SessionGateTest, AfterAnOfflineLoginTheFoldersShowAtOnce)
{
    // This online login stores the row that the offline check needs later; the logout clears the
    // session but keeps the row.
    ASSERT_TRUE(LoginEditor().ok());
    hub->sessions().LogoutSession();
    server->Stop();
    gate().InitializeSession(login, configuration);
    LogInThroughTheWindow(ReferenceServer::EDITOR_EMAIL, ReferenceServer::EDITOR_PASSWORD);
    // Checked without pumping a frame: after an offline login there is no refresh to wait for and
    // no panel to raise.
    EXPECT_EQ(configuration->folders, 1);
    EXPECT_EQ(PanelCount(), 0);
}

TEST_F(SessionGateViewerTest, ViewerBranchesFollowTheKindOfLogin)
{
    gate().InitializeViewer(login, viewList);
    ASSERT_TRUE(Login(ReferenceServer::CLIENT_EMAIL, ReferenceServer::CLIENT_PASSWORD).ok());
    login->Answer(true);
    EXPECT_EQ(viewList->synchronised, 0);
    ASSERT_TRUE(FramesUntil([&] { return viewList->synchronised > 0; }));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Proyecto_User"), 1);

    // Logout shows the login window again; an offline login then lists the local copies.
    hub->sessions().LogoutSession();
    // One showing came from InitializeViewer and the second from the logout itself; the test
    // neither starts the gate again nor pumps a frame.
    EXPECT_EQ(login->shows, 2);
    server->Stop();
    LogInThroughTheWindow(ReferenceServer::CLIENT_EMAIL, ReferenceServer::CLIENT_PASSWORD);
    EXPECT_EQ(viewList->local, 1);
    // Still the 1 from the online part, since the counters run through the whole test.
    EXPECT_EQ(viewList->synchronised, 1);
}

TEST_F(SessionGateTest, LeavingTheLoginWindowEndsTheProgram)
{
    gate().InitializeSession(login, configuration);
    login->Answer(false);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(configuration->folders, 0);
}

TEST_F(SessionGateTest, SilentReLoginIsAcceptedWithAUserRecordAndAToken)
{
    ASSERT_TRUE(LoginEditor().ok());
    // Cleared by hand, so that a true value afterwards must come from the re-login.
    session().isOnlineConnection = false;
    std::string oldToken = session().token;
    RefreshResult result = Refresh();
    EXPECT_EQ(result.calls, 1);
    EXPECT_TRUE(result.value);
    EXPECT_TRUE(session().isOnlineConnection);
    EXPECT_FALSE(session().token.empty());
    EXPECT_EQ(session().password, kEditorPasswordStored); // still the stored form
    EXPECT_EQ(login->hides, 0);
}

TEST_F(SessionGateTest, SilentReLoginRefusals)
{
    ASSERT_TRUE(LoginEditor().ok());
    // The session is open, so this asks for no login, but it gives the gate the window whose
    // hiding is counted below.
    gate().InitializeSession(login, configuration);
    const Session loggedIn = session();

    struct Case {
        const char* what;
        std::function<void(Session&)> prepare;
    };
    // The case that stops the server has to stay last, because nothing starts it again.
    const Case cases[] = {
        {"the server refuses the password", [](Session& s) { s.password = SessionManager::EncryptPassword("wrong"); }},
        {"no server", [this](Session&) { server->Stop(); }},
    };
    int hides = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the good session, so that a case is refused for its own change and not for what
        // the one before left behind.
        session() = loggedIn;
        c.prepare(session());
        RefreshResult result = Refresh();
        EXPECT_EQ(result.calls, 1);
        EXPECT_FALSE(result.value);
        // The expected count grows with the cases, to 1 and then 2, so a refusal has to hide the
        // window exactly once.
        EXPECT_EQ(login->hides, ++hides);
    }
}

TEST_F(SessionGateTest, SilentReLoginSendsNothingWithoutANameOrAReadablePassword)
{
    // The stub has no answers set. A request would get a 404 but would still be counted, which is
    // what the last check relies on.
    StubServer stub;
    hub->managers->online->url = OnlineManager::UrlPattern(stub.BaseUrl());
    session().name = "";
    session().password = SessionManager::EncryptPassword("x");
    EXPECT_FALSE(Refresh().value);
    // With a proper name in place, only the unreadable password can hold back the second attempt.
    session().name = ReferenceServer::EDITOR_EMAIL;
    session().password = "not a stored form";
    EXPECT_FALSE(Refresh().value);
    EXPECT_EQ(stub.Hits("authenticate"), 0);
}

// Answers that the rules refuse although the server answered.
TEST_F(SessionGateTest, SilentReLoginRefusesAnswersWithoutUserTokenOrWithAnError)
{
    session().name = "x@test.vesk";
    session().password = SessionManager::EncryptPassword("x-pass");
    struct Case {
        const char* what;
        std::string authenticate;
        std::string user;
    };
    // Authenticate returns status 200 and a token in these cases, so the refusal has to come from
    // the missing user object, the error text or the profile.
    const Case cases[] = {
        {"no user record", R"({"token":"t1"})", R"({"id":7})"},
        {"an error text", R"({"token":"t1","error":"expired"})", R"({"user":{"id":7,"profile":"editor"}})"},
        {"the customer profile in the editor", R"({"token":"t1"})", R"({"user":{"id":7,"profile":"cliente"}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StubServer stub;
        stub.Set("authenticate", {200, c.authenticate});
        stub.Set("authenticated_user", {200, c.user});
        hub->managers->online->url = OnlineManager::UrlPattern(stub.BaseUrl());
        // Cleared per case; otherwise an error text or profile left by one case could cause the
        // refusal expected of the next.
        session().error.clear();
        session().profile.clear();
        session().isOnlineConnection = false;
        EXPECT_FALSE(Refresh().value);
        EXPECT_FALSE(session().isOnlineConnection);
    }
}

TEST_F(SessionGateTest, ALaterReLoginReplacesTheEarlierOnesAction)
{
    ASSERT_TRUE(LoginEditor().ok());
    int first = 0;
    int second = 0;
    // No frame runs between the two calls, so the second arrives while the first is still pending.
    gate().ManagementRefreshSession([&first](bool) { ++first; });
    gate().ManagementRefreshSession([&second](bool ok) {
        EXPECT_TRUE(ok);
        ++second;
    });
    ASSERT_TRUE(FramesUntil([&] { return second > 0; }));
    // Leaves time for the earlier request's answer to arrive, which must not call the replaced
    // action.
    Frames(20);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}
