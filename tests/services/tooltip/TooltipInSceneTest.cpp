/*
 * Checks that a tooltip built inside a scene builder comes out prepared and usable. Loading the
 * registered scene and running a frame wakes what the builder made; the test then reaches the
 * tooltip through the hub's static instance, shows a text and waits for it to turn visible. The
 * hub's statics are cleared before and after the test, since they would outlive it.
 */
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "services/hub/Managers.h"
#include "services/tooltip/TooltipBuilder.h"
#include "services/tooltip/TooltipManager.h"
#include "tests/support/EngineTest.h"

namespace {

class TooltipInSceneTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Managers::ResetStatics();
        Screen::SetSize(1920, 1080);
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        Managers::ResetStatics();
        Screen::Reset();
    }
};

// Built by a scene builder, where components wake only once the scene is
// complete: the tooltip is prepared then, with its references in place.
TEST_F(TooltipInSceneTest, PreparedWhenTheSceneThatBuildsItWakes)
{
    SceneManager::RegisterScene("WithTooltip", [] {
        GameObject* hub = GameObject::Create("Managers");
        Managers* managers = hub->AddComponent<Managers>();
        BuildTooltip(managers, hub->transform());
    });
    SceneManager::LoadScene("WithTooltip");
    Frame();
    // The builder's local pointers are out of reach here, and SetUp cleared the static, so a set
    // instance must come from this scene.
    ASSERT_TRUE(Managers::instance);
    TooltipManager* tooltip = Managers::instance->tooltip.get();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_FALSE(tooltip->gameObject()->activeSelf());
    EXPECT_EQ(tooltip->tooltipMaxSize, Vector2(480.0f, 240.0f));
    EXPECT_EQ(tooltip->alpha(), 0.0f);
    tooltip->ActivateTooltip("Shown after the delay");
    Frames(10);
    EXPECT_EQ(tooltip->alpha(), 1.0f);
}

} // namespace
