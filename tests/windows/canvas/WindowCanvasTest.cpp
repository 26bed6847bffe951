/*
 * Tests how the window canvas starts the application's windows. Start-up has two stages:
 * activating the manager switches the windows on in a fixed order, and its first frame then
 * initialises them, hides them and opens either the login or the configuration window, depending
 * on the session. Most tests therefore look at the scene once before and once after a call to
 * Frame. Session data and changes to the hub have to be in place before the scene is built,
 * because start-up reads them. Further tests cover a missing session gate, a manager whose script
 * is switched off and each window reference left empty.
 */
#include "engine/scene/Destroy.h"
#include "engine/scene/Find.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/text/Utf8.h"

#include <utility>
#include "tests/windows/WindowsFixture.h"
#include "windows/canvas/WindowCanvas.h"
#include "windows/configuration/WindowClientFolder.h"
#include "windows/configuration/WindowConfiguration.h"
#include "windows/configuration/WindowZoneFolder.h"
#include "windows/customlines/WindowCustomLinesManagement.h"
#include "windows/dialogs/WindowConfigurationInfo.h"
#include "windows/dialogs/WindowCreateConfiguration.h"
#include "windows/edit/WindowEditConfiguration.h"
#include "windows/login/WindowLogin.h"
#include "windows/management/WindowManagement.h"
#include "engine/scene/SceneManager.h"
#include "windows/scenes/WindowsScene.h"

#include <functional>

namespace {

class WindowCanvasTest : public WindowsTest {
protected:
    WindowCanvas* Manager() { return FindObjectOfType<WindowCanvas>(true); }

    // The windows in start-up order.
    static std::vector<GameObject*> Windows(const WindowCanvas& c)
    {
        // The order is part of the contract: MissingCase::index counts positions in this list, and
        // the test of missing references expects the windows before that position to be on and the
        // rest off. A change in the start-up order has to be made here and in the cases together.
        return {c.windowLoginReference->gameObject(),
                c.windowEditConfigurationReference->gameObject(),
                c.windowCustomLineReference->gameObject(),
                c.windowManagementReference->gameObject(),
                c.windowConfigurationInfo->gameObject(),
                c.windowCreateConfiguration->gameObject(),
                c.windowConfigurationReference->gameObject(),
                c.windowZoneFolderReference->gameObject(),
                c.windowClientFolderReference->gameObject()};
    }
};

TEST_F(WindowCanvasTest, WithoutSessionTheLoginShowsAfterTheFirstFrameWithEverythingElsePrepared)
{
    BuildWindowsScene();
    WindowCanvas* manager = Manager();
    ASSERT_NE(manager, nullptr);
    // Activated during the frame of the start: every window and the templates
    // are up, except the two tab panels whose tabs are off (the tabs hide them
    // as they wake with the configuration window).
    for (GameObject* window : Windows(*manager)) {
        const bool hiddenByItsTab = window == manager->windowCustomLineReference->gameObject()
            || window == manager->windowManagementReference->gameObject();
        EXPECT_EQ(window->activeSelf(), !hiddenByItsTab) << window->name;
    }
    EXPECT_TRUE(Part("UITemplates/ZoneFolderTemplate")->activeSelf());
    // No frame has run yet, so activation is done but initialisation is not.
    EXPECT_FALSE(manager->windowEditConfigurationReference->isReady);

    // This one frame both initialises the windows and hides them again, leaving the login as the
    // only window on screen.
    Frame();
    EXPECT_FALSE(Part("UITemplates/ZoneFolderTemplate")->activeSelf());
    EXPECT_FALSE(Part("UITemplates/ClientFolderTemplate")->activeSelf());
    EXPECT_TRUE(manager->windowLoginReference->gameObject()->activeInHierarchy());
    for (GameObject* window : Windows(*manager)) {
        if (window != manager->windowLoginReference->gameObject()) {
            EXPECT_FALSE(window->activeInHierarchy()) << window->name;
        }
    }
    EXPECT_TRUE(manager->windowEditConfigurationReference->isReady);
    EXPECT_TRUE(manager->windowCustomLineReference->isReady);
    EXPECT_TRUE(manager->windowManagementReference->isReady);
    EXPECT_TRUE(manager->windowZoneFolderReference->isReady);
    EXPECT_TRUE(manager->windowClientFolderReference->isReady);
    // The two dialogs have no readiness check here; a callback that is set shows that they were
    // wired up.
    EXPECT_TRUE(manager->windowConfigurationInfo->configurationInfoConfirmationEvent);
    EXPECT_TRUE(manager->windowCreateConfiguration->createConfirmationEvent);
    EXPECT_EQ(manager->windowEditConfigurationReference->cachedCheckSession.get(), hub->checkSession.get());
    // The manager switches itself off when start-up is complete, so its work is not repeated in
    // later frames.
    EXPECT_FALSE(manager->enabled());
    // The gate holds this scene's windows.
    EXPECT_EQ(gate().windowLogin.get(), manager->windowLoginReference.get());
    EXPECT_TRUE(gate().isEditor);
    // The publication gave the hidden windows' captions their texts.
    EXPECT_EQ(Part("WindowConfiguration/Body/Tabs/TabBar/TabEdit/Text")->GetComponent<Text>()->text(),
              hub->localization->GetLocalizedValue("vesk_tabEdit"));
}

// Loads a scene from inside a frame, as the scene loader does.
class SceneSwitch : public Behaviour {
public:
    // An empty name means there is nothing to load.
    std::string scene;

protected:
    void Update() override
    {
        // The exchange empties the name before LoadScene is called, so the scene is requested once
        // even though Update runs again in later frames.
        if (!scene.empty())
            SceneManager::LoadScene(std::exchange(scene, std::string()));
    }
};

TEST_F(WindowCanvasTest, LoadedByNameInAFrameTheWindowsArePreparedAtTheEndOfTheFirstFrame)
{
    SceneManager::RegisterScene("UI-Windows", BuildWindowsScene);
    GameObject* switcher = GameObject::Create("Switch");
    // The switcher has to survive the load it asks for, since it lives in the scene that is being
    // replaced.
    DontDestroyOnLoad(switcher);
    switcher->AddComponent<SceneSwitch>()->scene = "UI-Windows";
    SessionManager::session.isLogged = false;
    // The switch is requested in Update during this frame, and the new scene is active when the
    // frame ends, with its windows switched on but not yet initialised.
    Frame();
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "UI-Windows");
    WindowCanvas* manager = Manager();
    ASSERT_NE(manager, nullptr);
    // The scene came in at the end of that frame; its first frame is the next one.
    EXPECT_TRUE(Part("UITemplates/ZoneFolderTemplate")->activeSelf());
    EXPECT_TRUE(manager->windowConfigurationReference->gameObject()->activeSelf());
    // This is the first frame the new scene takes part in, and it brings the same result as a
    // scene built directly by the test.
    Frame();
    EXPECT_FALSE(manager->windowConfigurationReference->gameObject()->activeSelf());
    EXPECT_TRUE(manager->windowLoginReference->gameObject()->activeInHierarchy());
    EXPECT_FALSE(Part("UITemplates/ZoneFolderTemplate")->activeSelf());
    EXPECT_FALSE(manager->enabled());

    // A login: the zone folders with the home text that the start-up published.
    SessionManager::session.isLogged = true;
    // Stands in for the answer of the login service: the flag is set first, then the gate is told
    // of the success, and hiding the login window completes the sequence.
    gate().LoginInitializeCallback(true);
    manager->windowLoginReference->HideLoginWindow();
    Frame();
    EXPECT_TRUE(Shown("WindowConfiguration/Body/ZoneFolders"));
    const std::string home = hub->localization->GetLocalizedValue("vesk_home");
    // Compares the laid-out document instead of the raw string, because the breadcrumb carries
    // link markup that the document has already separated from the visible text.
    EXPECT_EQ(Utf8::Encode(Part("WindowConfiguration/Header/Breadcrumb")->GetComponent<Text>()->layout().document().text),
              home);
    EXPECT_EQ(Part("WindowConfiguration/Body/Tabs/TabBar/TabEdit/Text")->GetComponent<Text>()->text(),
              hub->localization->GetLocalizedValue("vesk_tabEdit"));
}

TEST_F(WindowCanvasTest, WithAnOpenSessionTheTabBarShowsOnTheEditTabWithTheFullPath)
{
    // Session, zone and project are all set before the build. With a project chosen, start-up goes
    // straight to the tabs and passes over the zone folders; the zone id 3 is the same in both
    // records.
    OpenSession();
    sessions().currentZone = MakeZona(3, "Norte");
    sessions().currentProject = MakeProyecto(30, 3, "Espumas Sur");
    BuildWindowsScene();
    Frame();
    WindowCanvas* manager = Manager();
    EXPECT_FALSE(manager->windowLoginReference->gameObject()->activeInHierarchy());
    EXPECT_TRUE(Shown("WindowConfiguration/Body/Tabs"));
    EXPECT_TRUE(Shown("WindowConfiguration/Body/Tabs/WindowEditConfiguration"));
    EXPECT_FALSE(Shown("WindowConfiguration/Body/Tabs/WindowManagement"));
    EXPECT_FALSE(Shown("WindowConfiguration/Body/ZoneFolders"));
    EXPECT_EQ(sessions().currentConfigurationWindow.get(), Part("WindowConfiguration/Body/Tabs"));
    EXPECT_TRUE(Part("WindowConfiguration/Body/Tabs/TabBar/TabEdit")->GetComponent<Toggle>()->isOn());
    const RichTextDocument& shown =
        Part("WindowConfiguration/Header/Breadcrumb")->GetComponent<Text>()->layout().document();
    // Asserted, not just expected, because the next line reads index 2 and needs all three links
    // to exist.
    ASSERT_EQ(shown.links.size(), 3u);
    EXPECT_EQ(shown.links[2].id, "id_peopleSelected");
    EXPECT_NE(Utf8::Encode(shown.text).find("Norte > Espumas Sur"), std::string::npos);
}

TEST_F(WindowCanvasTest, AHubWithoutSessionGateIsLoggedAndShowsNothing)
{
    // Has to happen before the build, since start-up looks for the gate then. From here on gate()
    // must not be called in this test, as it dereferences this pointer.
    hub->checkSession = nullptr;
    LogCapture log;
    BuildWindowsScene();
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "WindowCanvas no asignado checkSession"));
    EXPECT_FALSE(Manager()->windowLoginReference->gameObject()->activeInHierarchy());
    EXPECT_FALSE(Manager()->windowConfigurationReference->gameObject()->activeInHierarchy());
}

TEST_F(WindowCanvasTest, WithExecuteScriptOffNothingStarts)
{
    BuildWindowsScene();
    Frame();
    WindowCanvas* first = Manager();
    // With the login hidden by hand, both windows checked below are off, so any start-up work by
    // the second manager would show.
    first->windowLoginReference->gameObject()->SetActive(false);
    GameObject* second = GameObject::Create("Second");
    // Inactive while the component is added and its references are filled in; otherwise it could
    // wake with empty ones. The script flag is left at its default, which is off.
    second->SetActive(false);
    WindowCanvas* idle = second->AddComponent<WindowCanvas>();
    idle->windowLoginReference = first->windowLoginReference;
    idle->windowConfigurationReference = first->windowConfigurationReference;
    second->SetActive(true);
    Frames(2);
    EXPECT_FALSE(first->windowLoginReference->gameObject()->activeSelf());
    EXPECT_FALSE(first->windowConfigurationReference->gameObject()->activeSelf());
    // A manager that has started disables itself, so being enabled still after two frames shows
    // that this one did not run.
    EXPECT_TRUE(idle->enabled());
}

// One empty reference and its expected effect. The index is the window's position in Windows(),
// which is also the number of windows switched on before activation stops.
struct MissingCase {
    int index;
    const char* warning;
    std::function<void(WindowCanvas&)> clear;
};

TEST_F(WindowCanvasTest, AMissingReferenceIsLoggedAndEndsActivationAndInitialisationThere)
{
    // The texts are compared as logged, so they have to follow the program's wording and not the
    // field names: the last case clears windowClientFolderReference, but its warning speaks of
    // windowPeopleFolderReference.
    const std::vector<MissingCase> cases = {
        {0, "WindowCanvas no asignado windowLoginReference", [](WindowCanvas& c) { c.windowLoginReference = nullptr; }},
        {1, "WindowCanvas no asignado windowEditConfigurationReference",
         [](WindowCanvas& c) { c.windowEditConfigurationReference = nullptr; }},
        {2, "WindowCanvas no asignado windowCustomLineReference",
         [](WindowCanvas& c) { c.windowCustomLineReference = nullptr; }},
        {3, "WindowCanvas no asignado windowManagementReference",
         [](WindowCanvas& c) { c.windowManagementReference = nullptr; }},
        {4, "WindowCanvas no asignado windowConfigurationInfo",
         [](WindowCanvas& c) { c.windowConfigurationInfo = nullptr; }},
        {5, "WindowCanvas no asignado windowCreateConfiguration",
         [](WindowCanvas& c) { c.windowCreateConfiguration = nullptr; }},
        {6, "WindowCanvas no asignado windowConfigurationReference",
         [](WindowCanvas& c) { c.windowConfigurationReference = nullptr; }},
        {7, "WindowCanvas no asignado windowZoneFolderReference",
         [](WindowCanvas& c) { c.windowZoneFolderReference = nullptr; }},
        {8, "WindowCanvas no asignado windowPeopleFolderReference",
         [](WindowCanvas& c) { c.windowClientFolderReference = nullptr; }},
    };
    BuildWindowsScene();
    Frame();
    WindowCanvas* full = Manager();
    // Collected once from the complete manager, because Windows() dereferences every reference and
    // could not be used on a manager with one missing.
    const std::vector<GameObject*> windows = Windows(*full);
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.warning);
        // The cases share the same nine windows, so each starts with all of them off; otherwise
        // windows left on by one case would count in the next.
        for (GameObject* w : windows)
            w->SetActive(false);
        GameObject* go = GameObject::Create("Manager");
        go->SetActive(false);
        WindowCanvas* manager = go->AddComponent<WindowCanvas>();
        // Off by default, so without this line the new manager would do nothing and log no
        // warning.
        manager->executeScript = true;
        manager->windowLoginReference = full->windowLoginReference;
        manager->windowEditConfigurationReference = full->windowEditConfigurationReference;
        manager->windowCustomLineReference = full->windowCustomLineReference;
        manager->windowManagementReference = full->windowManagementReference;
        manager->windowConfigurationInfo = full->windowConfigurationInfo;
        manager->windowCreateConfiguration = full->windowCreateConfiguration;
        manager->windowConfigurationReference = full->windowConfigurationReference;
        manager->windowZoneFolderReference = full->windowZoneFolderReference;
        manager->windowClientFolderReference = full->windowClientFolderReference;
        c.clear(*manager);

        // A new capture for each case, so that the count below holds this manager's warnings
        // alone.
        LogCapture log;
        // Activation runs inside this call, which is why the windows can be checked before any
        // frame.
        go->SetActive(true);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
        // With index 3, windows 0 to 2 are on and 3 to 8 are off; with index 0 none is on. The two
        // tab panels count like the others here, because the tabs that hide them on waking already
        // woke when the scene was built.
        for (int i = 0; i < static_cast<int>(windows.size()); ++i)
            EXPECT_EQ(windows[i]->activeSelf(), i < c.index) << windows[i]->name;
        Frame();
        // The initialisation stops at the same window, with the same warning.
        int warnings = 0;
        for (const auto& entry : log.entries())
            warnings += entry.text == c.warning ? 1 : 0;
        // One warning comes from activation and one from initialisation in the frame just run. A
        // single one would mean that one of the two stages did not reach the missing window.
        EXPECT_EQ(warnings, 2);
        // The frame after Destroy lets the removal take effect, so the old manager is gone before
        // the next case creates its own.
        Destroy(go);
        Frame();
    }
}

} // namespace
