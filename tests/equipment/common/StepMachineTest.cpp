#include "engine/core/Time.h"
#include "tests/equipment/common/EquipmentFixture.h"

#include <gtest/gtest.h>

namespace {

// Frames of 0.25 s: exact in float, so every count below is exact.
class StepMachineTest : public EquipmentTest {
protected:
    static constexpr float kQuarter = 0.25f;

    FixtureKind* Playing()
    {
        FixtureKind* kind = MakeKind();
        kind->Rebuild(SceneContext());
        kind->PlayAnimations(true);
        return kind;
    }
    // Runs frames until the step changes; returns how many it took.
    int FramesUntilStepLeaves(FixtureKind* kind, int limit = 100)
    {
        const int step = kind->animationStep();
        for (int n = 1; n <= limit; ++n) {
            Frame(kQuarter);
            if (kind->animationStep() != step)
                return n;
        }
        return -1;
    }
};

} // namespace

TEST_F(StepMachineTest, TheFrameTimeIsExactAtAQuarterSecond)
{
    Frame(kQuarter);
    EXPECT_EQ(Time::deltaTime(), 0.25f);
}

TEST_F(StepMachineTest, AWaitOfTwoSecondsTakesTenFramesAndAMoveLandsExactly)
{
    FixtureKind* kind = Playing();
    EXPECT_EQ(kind->animationStep(), 1);
    // <= 2 s goes on adding: 8 frames to reach 2, one more past it, then the step ends.
    EXPECT_EQ(FramesUntilStepLeaves(kind), 10);
    EXPECT_EQ(kind->animationStep(), 2);
    EXPECT_EQ(kind->animationTimer(), 0.0f);
    EXPECT_EQ(kind->part->transform()->localPosition.x, FixtureKind::kRestX); // nothing moved on that frame

    // 1 m at 0.075 m a frame: past the target on the 14th frame, set exactly to it.
    EXPECT_EQ(FramesUntilStepLeaves(kind), 14);
    EXPECT_EQ(kind->part->transform()->localPosition.x, FixtureKind::kTargetX);
    EXPECT_EQ(kind->animationStep(), 3);

    // The instant step acts once and the machine loops to step 1.
    Frame(kQuarter);
    EXPECT_EQ(kind->cycles, 1);
    EXPECT_EQ(kind->animationStep(), 1);
}

TEST_F(StepMachineTest, PauseFreezesInPlaceAndPlayResumesTheSameStep)
{
    FixtureKind* kind = Playing();
    Frames(10 + 4, kQuarter); // four frames into the move
    const float x = kind->part->transform()->localPosition.x;
    EXPECT_GT(x, FixtureKind::kRestX);
    kind->PlayAnimations(false);
    Frames(20, kQuarter);
    EXPECT_EQ(kind->animationStep(), 2);
    EXPECT_EQ(kind->part->transform()->localPosition.x, x);
    kind->PlayAnimations(true);
    EXPECT_EQ(kind->animationStep(), 2);
    EXPECT_EQ(FramesUntilStepLeaves(kind), 10);
    EXPECT_EQ(kind->part->transform()->localPosition.x, FixtureKind::kTargetX);
}

TEST_F(StepMachineTest, StopRestsAtStepZeroAndARebuildClearsThePlayFlag)
{
    FixtureKind* kind = Playing();
    Frames(12, kQuarter);
    kind->StopAnimations();
    EXPECT_EQ(kind->animationStep(), 0);
    EXPECT_FALSE(kind->bPlay());
    EXPECT_EQ(kind->part->transform()->localPosition.x, FixtureKind::kRestX);
    Frames(20, kQuarter);
    EXPECT_EQ(kind->animationStep(), 0);
    EXPECT_EQ(kind->part->transform()->localPosition.x, FixtureKind::kRestX);

    kind->PlayAnimations(true);
    Frames(12, kQuarter);
    kind->Rebuild(SceneContext());
    EXPECT_FALSE(kind->bPlay());
    EXPECT_EQ(kind->animationStep(), 0);
    EXPECT_EQ(kind->animationTimer(), 0.0f);
    EXPECT_EQ(kind->part->transform()->localPosition.x, FixtureKind::kRestX); // the new part, built at rest
    Frames(20, kQuarter);
    EXPECT_EQ(kind->part->transform()->localPosition.x, FixtureKind::kRestX);
}

TEST_F(StepMachineTest, OnlyARunningAnimationTakesPartInTheFrameAndPlayResumesIt)
{
    FixtureKind* kind = MakeKind();
    kind->Rebuild(SceneContext());
    Frame(kQuarter);
    EXPECT_FALSE(kind->receivesUpdates()); // at rest: nothing to do each frame
    EXPECT_TRUE(kind->isActiveAndEnabled());

    kind->PlayAnimations(true);
    EXPECT_TRUE(kind->receivesUpdates());
    EXPECT_EQ(FramesUntilStepLeaves(kind), 10);
    Frames(4, kQuarter);
    const float x = kind->part->transform()->localPosition.x;

    kind->PlayAnimations(false);
    EXPECT_FALSE(kind->receivesUpdates());
    Frames(8, kQuarter);
    EXPECT_EQ(kind->part->transform()->localPosition.x, x);
    kind->PlayAnimations(true);
    Frame(kQuarter);
    EXPECT_GT(kind->part->transform()->localPosition.x, x); // on from where it paused

    kind->StopAnimations();
    EXPECT_FALSE(kind->receivesUpdates());
    kind->PlayAnimations(true);
    kind->Rebuild(SceneContext()); // a rebuild stops it
    EXPECT_FALSE(kind->receivesUpdates());
    kind->PlayAnimations(true);
    EXPECT_EQ(FramesUntilStepLeaves(kind), 10);
}
