/*
 * Checks which window the viewer's start-up sequence brings up: the login when there is no
 * session, the configuration list when one is open, and a logged stop when a reference is
 * unassigned. The tests build the viewer scene, run a frame so that the manager's sequence can
 * act, and then read the active state of the two window objects. Session state is shared and
 * static, so it must be set before the step that reads it: before the scene is built for an open
 * session, before the login callback for a late login.
 */
#include "engine/scene/Find.h"
#include "tests/windows/WindowsFixture.h"
#include "windows/canvas/WindowCanvasViewer.h"
#include "windows/login/WindowLogin.h"
#include "windows/scenes/WindowsViewerScene.h"
#include "windows/viewer/WindowViewConfiguration.h"

namespace {

class WindowCanvasViewerTest : public WindowsTest {
protected:
    void SetUp() override
    {
        // Set on both sides of the base set-up: the first assignment is there for whatever the
        // base reads, the second makes the tests start in viewer mode whatever the base left
        // behind.
        Managers::isViewer = true;
        WindowsTest::SetUp();
        Managers::isViewer = true;
    }
    WindowCanvasViewer* Manager() { return FindObjectOfType<WindowCanvasViewer>(true); }
};

TEST_F(WindowCanvasViewerTest, WithoutSessionTheLoginShowsAndAnOfflineLoginOpensTheList)
{
    BuildWindowsViewerScene();
    WindowCanvasViewer* manager = Manager();
    ASSERT_NE(manager, nullptr);
    // Before the first frame both objects are active by their own flag and the list is not ready;
    // choosing between them is left to the frame below.
    EXPECT_TRUE(manager->windowLogin->gameObject()->activeSelf());
    EXPECT_TRUE(manager->windowViewConfigurationReference->gameObject()->activeSelf());
    EXPECT_FALSE(manager->windowViewConfigurationReference->isReady);

    Frame();
    EXPECT_TRUE(manager->windowLogin->gameObject()->activeInHierarchy());
    EXPECT_FALSE(manager->windowViewConfigurationReference->gameObject()->activeInHierarchy());
    // The list gets ready even though it ends the frame hidden, so a later login only has to show
    // it.
    EXPECT_TRUE(manager->windowViewConfigurationReference->isReady);
    EXPECT_EQ(manager->windowViewConfigurationReference->cachedManagers.get(), hub);
    EXPECT_FALSE(gate().isEditor);
    // The manager switches itself off once its sequence is through.
    EXPECT_FALSE(manager->enabled());

    SessionManager::session.isLogged = true;
    SessionManager::session.isOnlineConnection = false;
    gate().LoginInitializeCallback(true);
    // The list is expected only after the callback has run and the login window has been hidden.
    manager->windowLogin->HideLoginWindow();
    EXPECT_TRUE(manager->windowViewConfigurationReference->gameObject()->activeInHierarchy());
}

TEST_F(WindowCanvasViewerTest, WithAnOpenSessionTheListShowsWithoutTheLogin)
{
    OpenSession();
    BuildWindowsViewerScene();
    Frame();
    WindowCanvasViewer* manager = Manager();
    EXPECT_FALSE(manager->windowLogin->gameObject()->activeInHierarchy());
    EXPECT_TRUE(manager->windowViewConfigurationReference->gameObject()->activeInHierarchy());
}

TEST_F(WindowCanvasViewerTest, MissingReferencesAreLoggedByTheirFieldNamesAndStopTheSequence)
{
    BuildWindowsViewerScene();
    Frame();
    WindowCanvasViewer* full = Manager();
    GameObject* loginObject = full->windowLogin->gameObject();
    GameObject* listObject = full->windowViewConfigurationReference->gameObject();
    struct Case {
        bool withLogin;
        const char* warning;
    };
    for (const Case& c : {Case{false, "WindowCanvas no asignado windowLogin"},
                          Case{true, "WindowCanvas no asignado windowViewConfigurationReference"}}) {
        SCOPED_TRACE(c.warning);
        loginObject->SetActive(false);
        listObject->SetActive(false);
        GameObject* go = GameObject::Create("Manager");
        // Kept inactive while the references are assigned, because activation already runs the
        // check for missing ones.
        go->SetActive(false);
        WindowCanvasViewer* manager = go->AddComponent<WindowCanvasViewer>();
        manager->executeScript = true;
        if (c.withLogin)
            manager->windowLogin = full->windowLogin;
        else
            manager->windowViewConfigurationReference = full->windowViewConfigurationReference;
        LogCapture log;
        go->SetActive(true);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
        // Login is handled before the list. Without windowLogin the sequence stops at once and
        // both objects stay off; with it the login object is switched on and the stop comes at the
        // list.
        EXPECT_EQ(loginObject->activeSelf(), c.withLogin);
        EXPECT_FALSE(listObject->activeSelf());
        Frame();
        int warnings = 0;
        for (const auto& entry : log.entries())
            warnings += entry.text == c.warning ? 1 : 0;
        // One warning comes with the activation and one with the frame after it. Only entries with
        // exactly this text count, so the manager left over from the first case cannot disturb the
        // second.
        EXPECT_EQ(warnings, 2);
        EXPECT_FALSE(listObject->activeSelf());
    }
}

} // namespace
