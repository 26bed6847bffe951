#include "engine/core/Time.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "services/loader/LoaderManager.h"
#include "services/loader/LoadingScreenBuilder.h"
#include "services/loader/LogoAnimation.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

#include <optional>

namespace {

class LoaderTest : public EngineTest {
protected:
    LoaderManager* loader = nullptr;

    void SetUp() override
    {
        EngineTest::SetUp();
        SceneManager::SetFramesPerLoad(3); // 0.9 after three frames
        for (const char* name : {"A", "B"})
            SceneManager::RegisterScene(name, [] { GameObject::Create("EventSystem")->AddComponent<EventSystem>(); });
        SceneManager::LoadScene("A");
        GameObject* hub = GameObject::Create("Managers");
        DontDestroyOnLoad(hub);
        loader = BuildLoader(hub->transform());
    }

    GameObject* Canvas() { return loader->LoadingCanvasReference.get(); }
    GameObject* Logo() { return Canvas()->transform()->Find("Logo")->gameObject(); }

    struct Timeline {
        std::optional<float> inputBackOn, switched, canvasHidden;
        bool inputOffWhileLoading = true;
    };

    // Steps frames until the canvas hides, noting when things happen.
    Timeline Watch(const std::string& from, float limitSeconds = 10.0f)
    {
        Timeline t;
        const float start = Time::time();
        while (Time::time() - start < limitSeconds) {
            Frame();
            const float now = Time::time() - start;
            EventSystem* es = EventSystem::current();
            if (!t.inputBackOn && SceneManager::GetActiveScene().name() == from && es)
                t.inputBackOn = now;
            if (!t.switched && SceneManager::GetActiveScene().name() != from)
                t.switched = now;
            if (!t.canvasHidden && !Canvas()->activeSelf()) {
                t.canvasHidden = now;
                break;
            }
        }
        return t;
    }
};

TEST_F(LoaderTest, FirstChangeWaitsForTheCycleEndAndTheLogo)
{
    loader->LoadScene("B");
    EXPECT_TRUE(Canvas()->activeSelf());
    EXPECT_EQ(EventSystem::current(), nullptr); // input off at once
    Timeline t = Watch("A");
    ASSERT_TRUE(t.inputBackOn && t.switched && t.canvasHidden);
    EXPECT_NEAR(*t.inputBackOn, 0.3f, 0.01f); // the load reached 0.9 mid-cycle
    // One loading cycle, then the logo clip, before the switch.
    EXPECT_GE(*t.switched, kLoadingCycleSeconds + kLogoClipSeconds - 0.001f);
    EXPECT_LE(*t.switched, kLoadingCycleSeconds + kLogoClipSeconds + 0.15f);
    EXPECT_GE(*t.canvasHidden - *t.switched, 1.0f - 0.001f);
    EXPECT_LE(*t.canvasHidden - *t.switched, 1.0f + 0.15f);
    EXPECT_FALSE(Logo()->activeSelf());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
}

TEST_F(LoaderTest, LaterChangesSwitchAtTheFirstCycleEndAfterTheLoad)
{
    loader->LoadScene("B");
    Watch("A");
    loader->LoadScene("A");
    Timeline t = Watch("B");
    ASSERT_TRUE(t.switched && t.canvasHidden);
    EXPECT_NEAR(*t.switched, kLoadingCycleSeconds, 0.15f);
    EXPECT_GE(*t.canvasHidden - *t.switched, 1.0f - 0.001f);
}

TEST_F(LoaderTest, ASecondChangeWhileOneRunsIsIgnored)
{
    LogCapture log;
    loader->LoadScene("B");
    Frames(2);
    loader->LoadScene("A");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'A' is ignored"));
    Watch("A");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
}

TEST_F(LoaderTest, WithoutAnEventSystemNothingIsSwitched)
{
    SceneManager::RegisterScene("Bare", [] {});
    SceneManager::LoadScene("Bare");
    loader->LoadScene("B");
    Timeline t = Watch("Bare");
    EXPECT_TRUE(t.switched.has_value());
    ASSERT_NE(EventSystem::current(), nullptr); // the new scene's own
}

TEST_F(LoaderTest, WaitingPanelIsCounted)
{
    GameObject* panel = loader->waitingPanelReference.get();
    EXPECT_FALSE(panel->activeSelf());
    loader->ActivateWaitingPanel("a");
    loader->ActivateWaitingPanel("b");
    loader->DeactivateWaitingPanel("a");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(loader->waitPanelCounter, 1);
    loader->DeactivateWaitingPanel("b");
    loader->DeactivateWaitingPanel("b");
    loader->DeactivateWaitingPanel("b");
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(loader->waitPanelCounter, 0);
    loader->ActivateWaitingPanel("c");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(loader->waitPanelCounter, 1);
}

TEST_F(LoaderTest, TheLoadingCanvasCatchesThePointer)
{
    loader->LoadScene("B");
    Frame();
    EXPECT_TRUE(EventSystem::IsPointerOverUI(Vector2(10, 10)));
    EXPECT_TRUE(EventSystem::IsPointerOverUI(Vector2(1900, 1000)));
}

} // namespace
