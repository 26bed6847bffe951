/*
 * Runs the program's scenes from the start scene onwards, without a window, and checks where the
 * chain ends. RunChain registers the scenes for one edition, loads the start scene, steps the
 * frame loop and reads the order of active scenes back from the log. The hub lives in statics that
 * outlast a run, so they are reset before each new start in the same process. The data folder is
 * kept or cleared separately, and that decides between a first and a second start.
 */
#include "app/SceneRegistry.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Program.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "services/hub/Managers.h"
#include "services/localization/LocalizationManager.h"
#include "tests/app/TestHubConfig.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the program's scene chain headless on a fresh data folder.
class StartChainTest : public EngineTest {
protected:
    fs::path data;
    void SetUp() override
    {
        EngineTest::SetUp();
        Managers::ResetStatics();
        std::random_device random;
        data = fs::temp_directory_path() / ("vesk-chain-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        fs::create_directories(data);
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        Managers::ResetStatics();
        fs::remove_all(data);
    }

    HubConfig Config() const { return TestHubConfig(data); }

    // The scenes that became active, in order, from the log.
    std::vector<std::string> RunChain(bool viewer, float seconds)
    {
        // Must exist before the scenes are registered and loaded, or the first messages would be
        // missed.
        LogCapture log;
        CommandLine commandLine;
        commandLine.viewer = viewer;
        RegisterScenes(commandLine, Config());
        SceneManager::LoadScene(kStartSceneName);
        // Steps of 1/30 s: 8 seconds make about 240 frames.
        FrameLoop::RunFor(seconds, 1.0f / 30.0f);
        std::vector<std::string> scenes;
        // The name starts after the 7 characters of "Scene '". In "Scene 'Start' is active" the
        // closing quote is at 12, so 12 - 7 = 5 characters are taken.
        for (auto& e : log.entries())
            if (e.text.rfind("Scene '", 0) == 0 && e.text.find("' is active") != std::string::npos)
                scenes.push_back(e.text.substr(7, e.text.find('\'', 7) - 7));
        return scenes;
    }
};

TEST_F(StartChainTest, EachEditionReachesItsWindowSceneThroughUpgradeAndLoading)
{
    struct Case {
        bool viewer;
        const char* file;
        const char* windows;
    };
    for (const Case& c : {Case{false, "veskConfigurator.db", "UI-Windows"},
                          Case{true, "veskConfiguratorViewer.db", "UI-Windows-Viewer"}}) {
        // SetUp runs once for the whole test, so the second edition needs its own clean loop, hub
        // and folder here.
        FrameLoop::Reset();
        Managers::ResetStatics();
        fs::remove_all(data);
        fs::create_directories(data);
        std::vector<std::string> scenes = RunChain(c.viewer, 8.0f);
        EXPECT_EQ(scenes, (std::vector<std::string>{"Start", "Upgrade", "Loading", c.windows})) << c.windows;
        EXPECT_TRUE(fs::exists(data / c.file)) << c.file;
        ASSERT_TRUE(Managers::instance);
        EXPECT_TRUE(Managers::instance->IsAppInitialized());
        EXPECT_TRUE(Managers::instance->localization->isReady);
        EXPECT_EQ(Managers::isViewer, c.viewer);
        EXPECT_FALSE(Program::quitRequested());
    }
}

TEST_F(StartChainTest, ASecondStartUpgradesInPlaceAndLaterPassesOnlyReopenTheWindows)
{
    RunChain(false, 8.0f);
    // Only the program's state is reset. The data folder stays, so the next run meets the database
    // of the first.
    FrameLoop::Reset();
    Managers::ResetStatics();
    std::vector<std::string> again = RunChain(false, 8.0f);
    EXPECT_EQ(again.back(), "UI-Windows");
    EXPECT_FALSE(fs::exists(data / "veskConfiguratorOld.db"));

    // Leaving the editor goes back through "Loading": no new database, 1 s, the window scene.
    LogCapture log;
    SceneManager::LoadScene("Loading");
    FrameLoop::RunFor(3.0f, 1.0f / 30.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "UI-Windows");
    // This log was opened after the second start, so it covers the pass through "Loading" alone.
    EXPECT_FALSE(log.Contains("Database written"));
}

TEST_F(StartChainTest, ADamagedPackageEndsTheStartWithAnError)
{
    LogCapture log;
    HubConfig config = Config();
    // A path that is never created, so the package cannot be found.
    config.packageFolder = data / "no-package";
    CommandLine commandLine;
    RegisterScenes(commandLine, config);
    SceneManager::LoadScene(kStartSceneName);
    FrameLoop::RunFor(3.0f, 1.0f / 30.0f);
    EXPECT_TRUE(Program::quitRequested());
    EXPECT_NE(Program::exitCode(), 0);
    EXPECT_TRUE(log.Count(LogLevel::Error) > 0);
}

} // namespace
