/*
 * Drives the double-supported crane's animation frame by frame and checks the pose at chosen steps
 * of its cycle. Play places and starts a crane, RunThrough counts the frames one step lasts, and
 * RunUntil skips ahead to a step. The block is followed through its changes of parent: it starts
 * under the crane, hangs from the gripper while carried, and goes back to the crane when set down.
 * Later tests cover a zero span, pausing, stopping and rebuilding.
 */
#include "equipment/halls/Item_Info_Grua_Biapoyada.h"
#include "equipment/halls/Item_Info_Grua_Colgada.h"
#include "tests/equipment/halls/HallFixture.h"

#include <gtest/gtest.h>

namespace {

// Frames of 50 per second (the engine tests' default is 10).
constexpr float kFrameDt = 0.02f;

class CraneAnimationTest : public HallFixture {
protected:
    void Play(std::vector<std::int32_t> p = {2, 20, 12, 0}, float yaw = 0.0f)
    {
        crane = Place<Item_Info_Grua_Biapoyada>(BuildGruaBiapoyadaModel, {2, 20, 12, 0});
        crane->transform()->SetEulerAngles(Vector3(0.0f, yaw, 0.0f));
        // The parameters go in before playing starts, because giving them rebuilds the crane,
        // which puts the step back to 0 and stops playback.
        Give(crane, std::move(p));
        crane->PlayAnimations(true);
    }
    // Frames until the step machine leaves `step` (at most two minutes).
    int RunThrough(int step)
    {
        int frames = 0;
        while (crane->animationStep() == step && frames < 6000) {
            Frame(kFrameDt);
            ++frames;
        }
        return frames;
    }
    // Returns at once if the crane is already in that step. The limit of 12000 frames is four
    // minutes of animation, and a failed ASSERT leaves just this helper, not the calling test.
    void RunUntil(int step)
    {
        for (int frames = 0; crane->animationStep() != step && frames < 12000; ++frames)
            Frame(kFrameDt);
        ASSERT_EQ(crane->animationStep(), step);
    }
    Transform* H() { return crane->_movingPartsHorizontalContainer->transform(); }
    Transform* V() { return crane->_movingPartsVerticalContainer->transform(); }
    Transform* Block() { return crane->_movingBlock->transform(); }

    Item_Info_Grua_Biapoyada* crane = nullptr;
};

} // namespace

TEST_F(CraneAnimationTest, TheGripperTakesTheBlockAt3Point2AndSetsItDownOnTheFloor)
{
    // The turned crane shows that changing the block's parent keeps its place in the world and not
    // merely its local numbers.
    for (const float yaw : {0.0f, 90.0f}) {
        SCOPED_TRACE(yaw);
        Play({2, 20, 12, 0}, yaw);
        Frame(kFrameDt); // step 1: the block shows under the bridge
        EXPECT_EQ(crane->animationStep(), 2);
        EXPECT_TRUE(crane->_movingBlock->activeSelf());
        EXPECT_EQ(Block()->localPosition, Vector3(-10.0f, 1.4000001f, 0.0f));

        const int lowering = RunThrough(2);
        // The gripper goes down 6.4 - 3.2 = 3.2 m at 2.5 m/s, which takes 1.28 s; two frames of
        // slack cover the step changes.
        EXPECT_NEAR(lowering * kFrameDt, 1.28f, 2 * kFrameDt);
        EXPECT_EQ(V()->localPosition, Vector3(0.0f, 3.2f - 6.4f, 0.0f));
        EXPECT_EQ(Block()->parent(), V());
        // Hanging the block on the gripper must not make it jump: its world height stays at 1.4.
        EXPECT_NEAR(Block()->position().y, 1.4f, 1e-4f);

        RunUntil(6);
        EXPECT_EQ(V()->localPosition, Vector3(0.0f));
        EXPECT_NEAR(Block()->position().y, 4.6f, 1e-4f); // lifted with the gripper
        RunUntil(9);
        // Setting down goes lower than picking up: 2.4 - 6.4 = -4.0. The block hung at 4.6 with
        // the gripper raised, so it ends at 4.6 - 4.0 = 0.6.
        EXPECT_FLOAT_EQ(V()->localPosition.y, 2.4f - 6.4f);
        EXPECT_EQ(H()->localPosition, Vector3(10.0f, 0.0f, 0.0f));
        // Back under the crane itself, so the returning bridge no longer carries it along.
        EXPECT_EQ(Block()->parent(), crane->transform());
        EXPECT_NEAR(Block()->position().y, 0.6f, 1e-4f);
        const Vector3 setDown = Block()->position();
        // TransformPoint turns the expected local point by the crane's yaw, which makes the check
        // hold for both angles.
        EXPECT_LT(glm::length(setDown - crane->transform()->TransformPoint(Vector3(10.0f, 0.6f, 0.0f))), 1e-3f);
        // The block stays where it was set down while the bridge goes back.
        RunUntil(13);
        EXPECT_EQ(H()->localPosition, Vector3(-10.0f, 0.0f, 0.0f));
        EXPECT_LT(glm::length(Block()->position() - setDown), 1e-5f);
        RunUntil(1);
        Frame(kFrameDt);
        EXPECT_EQ(Block()->localPosition, Vector3(-10.0f, 1.4000001f, 0.0f)); // shown again at the pick side
    }
}

TEST_F(CraneAnimationTest, StepsEndAtTheirTargetsAndWaitsLastTheirTimePlusAFrame)
{
    Play();
    RunUntil(8);
    RunThrough(8);
    EXPECT_FLOAT_EQ(V()->localPosition.y, -4.0f);
    const int wait = RunThrough(9);
    // 2 / 0.02 is 100 frames; the comparison with <= adds one and the closing frame another,
    // giving 102, with one frame of tolerance for float summing.
    EXPECT_NEAR(wait, 101 + 1, 1); // 2 s at 0.02 s, compared with <=, then the frame that ends it
}

TEST_F(CraneAnimationTest, WithoutASpanTheBridgeTravelsNoFrame)
{
    Play({2, 0, 12, 0});
    RunUntil(6);
    // With start and target both at 0, the travel step lasts just the frame that notices the
    // target is reached.
    EXPECT_EQ(RunThrough(6), 1);
    RunUntil(12);
    EXPECT_EQ(RunThrough(12), 1);
    EXPECT_EQ(H()->localPosition, Vector3(0.0f));
}

TEST_F(CraneAnimationTest, PausingDuringTheTravelKeepsThePoseAndPlayingResumesIt)
{
    Play();
    RunUntil(6);
    // One second at 5 m/s covers 5 m of the 20 m span, so the crane is still well inside step 6.
    Frames(50, kFrameDt);
    ASSERT_EQ(crane->animationStep(), 6);
    const float x = H()->localPosition.x;
    crane->PlayAnimations(false);
    Frames(50, kFrameDt);
    EXPECT_EQ(H()->localPosition.x, x);
    EXPECT_EQ(crane->animationStep(), 6);
    crane->PlayAnimations(true);
    Frame(kFrameDt);
    // One frame after resuming, the bridge has moved 5 * 0.02 = 0.1 m from where it paused; the
    // paused second is not caught up.
    EXPECT_NEAR(H()->localPosition.x, x + 5.0f * kFrameDt, 1e-4f);
}

TEST_F(CraneAnimationTest, StoppingOrRebuildingRestsEverythingAndHidesTheBlockUnderTheRoot)
{
    Play();
    // By step 4 the block hangs from the gripper, so stopping has to give it back to the crane as
    // well as hide it.
    RunUntil(4);
    crane->StopAnimations();
    EXPECT_EQ(crane->animationStep(), 0);
    EXPECT_FALSE(crane->bPlay());
    EXPECT_EQ(H()->localPosition, Vector3(-10.0f, 0.0f, 0.0f));
    EXPECT_EQ(V()->localPosition, Vector3(0.0f));
    EXPECT_EQ(Block()->parent(), crane->transform());
    EXPECT_FALSE(crane->_movingBlock->activeSelf());

    crane->PlayAnimations(true);
    RunUntil(7);
    // The same values again: the rebuild alone is enough to end playback, even though nothing
    // changes in size.
    Give(crane, {2, 20, 12, 0});
    EXPECT_EQ(crane->animationStep(), 0);
    EXPECT_FALSE(crane->bPlay());
    EXPECT_EQ(H()->localPosition, Vector3(-10.0f, 0.0f, 0.0f));
    EXPECT_FALSE(crane->_movingBlock->activeSelf());
}
