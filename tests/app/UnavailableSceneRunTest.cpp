/*
 * Checks that asking for a scene this build lacks leaves the program running and tells the user. A
 * behaviour placed in the start scene survives the scene changes, waits in the window scene and
 * then sends one request through the hub's loader. The main loop runs for a fixed time on the
 * headless backend, and the checks afterwards look at the state it left. The hub and the session
 * are static, so both are reset around the test.
 */
#include "app/SceneRegistry.h"
#include "engine/core/Time.h"
#include "engine/platform/HeadlessBackend.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/Program.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "services/hub/Managers.h"
#include "services/hub/SceneNames.h"
#include "services/loader/LoaderManager.h"
#include "services/messages/MessageManager.h"
#include "services/messages/WindowPopupInfo.h"
#include "services/session/SessionManager.h"
#include "tests/app/TestHubConfig.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Once the window scene has been up for a while, asks the hub's loader for
// the web viewer scene, which this build does not have.
class AskForTheViewerScene : public Behaviour {
public:
    // Empty until the request is made, so it also serves as the flag that stops a second one.
    std::string askedFrom;
    // Seconds of frame time counted while the window scene is active.
    float inWindowsFor = 0.0f;

protected:
    void Update() override
    {
        if (!askedFrom.empty() || SceneManager::GetActiveScene().name() != "UI-Windows")
            return;
        inWindowsFor += Time::deltaTime();
        Managers* hub = Managers::instance.get();
        // A hub that is not ready only delays the request; the check is repeated on the next
        // frame.
        if (inWindowsFor < 2.0f || !hub || !hub->loader || !hub->sceneNames)
            return;
        askedFrom = SceneManager::GetActiveScene().name();
        hub->loader->LoadScene(hub->sceneNames->userSceneNameWebGL);
    }
};

// The whole editor edition in the program's own main loop, without a window.
class UnavailableSceneRunTest : public EngineTest {
protected:
    fs::path data;
    void SetUp() override
    {
        EngineTest::SetUp();
        Managers::ResetStatics();
        SessionManager::ResetStatics();
        std::random_device random;
        data = fs::temp_directory_path() / ("vesk-run-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        fs::create_directories(data);
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        Managers::ResetStatics();
        SessionManager::ResetStatics();
        fs::remove_all(data);
    }
};

TEST_F(UnavailableSceneRunTest, AskingForASceneThatIsNotThereKeepsTheProgramRunningToAnExitCodeOf0)
{
    HubConfig config = TestHubConfig(data);
    config.settings.serverBaseAddress = "http://127.0.0.1:9"; // nothing listens
    CommandLine commandLine;
    RegisterScenes(commandLine, config);
    SceneManager::LoadScene(kStartSceneName);
    GameObject* asker = GameObject::Create("Asker");
    // The chain replaces the start scene several times, and without this the object would go with
    // it before the window scene appears.
    DontDestroyOnLoad(asker);
    AskForTheViewerScene* ask = asker->AddComponent<AskForTheViewerScene>();

    LogCapture log;
    HeadlessBackend backend;
    MainLoopOptions options;
    // Has to cover the whole start chain, the 2 s wait and the failed request with its notice.
    options.runSeconds = 14.0;
    const int code = RunMainLoop(backend, options);

    EXPECT_EQ(code, 0);
    EXPECT_FALSE(Program::quitRequested());
    // Shows that the request was really made; otherwise the checks around it could pass without
    // testing anything.
    ASSERT_EQ(ask->askedFrom, "UI-Windows");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "UI-Windows");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SceneUser-WebGL"));
    Managers* hub = Managers::instance.get();
    ASSERT_NE(hub, nullptr);
    // The loading screen must be hidden again, or it would stay over the windows after the failed
    // request.
    EXPECT_FALSE(hub->loader->LoadingCanvasReference->activeSelf());
    EXPECT_NE(EventSystem::current(), nullptr);
    WindowPopupInfo* notice = hub->messages->windowPopupInfoReference.get();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->gameObject()->activeSelf());
    EXPECT_EQ(notice->confirmationMessageReference->text(),
              hub->messages->GetMessage(LoaderManager::kSceneNotAvailableMessage));
}

} // namespace
