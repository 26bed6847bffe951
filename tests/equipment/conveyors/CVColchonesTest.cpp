/*
 * Runs the mattress conveyor frame by frame and checks where its single moving mattress is. The
 * fixture places a 4 m conveyor; PlayAnimations then drives two steps, a run from matressStartPos
 * to matressEndPos and a wait, which repeat. Pausing keeps step and position, while stopping or
 * rebuilding goes back to a hidden mattress at the start.
 */
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/conveyors/ConveyorItemModels.h"
#include "equipment/conveyors/Item_Info_CVColchones.h"
#include "tests/equipment/conveyors/ConveyorFixture.h"

#include <gtest/gtest.h>

namespace {

// dt 0.25 s is exact in float, so the frame counts below are exact too.
constexpr float kFrame = 0.25f;

class CVColchonesTest : public ConveyorFixture {
protected:
    void SetUp() override
    {
        ConveyorFixture::SetUp();
        info = Place<Item_Info_CVColchones>(BuildCVColchonesModel);
        Give(info, {4, 0, 0, 0});
        // Give rebuilds the conveyor, and the parts of the build before it are destroyed only at
        // the end of a frame. This frame clears them, so child counts and sibling indices are
        // those of one build.
        Frame(kFrame);
    }
    // Looked up anew on each call because a rebuild replaces the mattress; a stored pointer would
    // go stale.
    GameObject* Mattress() { return info->matress.get(); }
    float Z() { return Mattress()->transform()->localPosition.z; }

    Item_Info_CVColchones* info = nullptr;
};

} // namespace

TEST_F(CVColchonesTest, TilesAreScaledForTheBeltAndTheMattressWaitsHiddenAtTheNearEnd)
{
    const std::vector<Transform*> parts = Built(info->gameObject());
    // Two end pieces of 0.5 m and three tiles of 1 m make up the 4 m. The end pieces come first,
    // so the loop starts at 2.
    ASSERT_EQ(parts.size(), 2u + 3u); // the mattress is hidden
    for (std::size_t i = 2; i < parts.size(); ++i)
        EXPECT_EQ(parts[i]->localScale, Vector3(1.2f, 1.0f, 1.43f));
    // The run ends at the centres of the end pieces: 4 / 2 - 0.25 = 1.75.
    EXPECT_EQ(info->matressStartPos, Vector3(0.0f, 0.816f, -1.75f));
    EXPECT_EQ(info->matressEndPos, Vector3(0.0f, 0.816f, 1.75f));
    ASSERT_NE(Mattress(), nullptr);
    EXPECT_EQ(Mattress()->transform()->parent(), info->transform());
    EXPECT_EQ(Mattress()->transform()->GetSiblingIndex(), info->transform()->childCount() - 1);
    EXPECT_FALSE(Mattress()->activeSelf());
    EXPECT_EQ(Mattress()->transform()->localPosition, info->matressStartPos);
}

TEST_F(CVColchonesTest, TheMattressRunsToTheFarEndVanishesWaitsTwoSecondsAndStartsAgain)
{
    info->PlayAnimations(true);
    // 3 m/s: 0.75 m a frame from z = -1.75, past +1.75 on the fifth frame.
    for (float z : {-1.0f, -0.25f, 0.5f, 1.25f}) {
        Frame(kFrame);
        EXPECT_TRUE(Mattress()->activeSelf());
        EXPECT_FLOAT_EQ(Z(), z);
        EXPECT_EQ(info->animationStep(), 1);
    }
    Frame(kFrame);
    // A full fifth step would reach 1.25 + 0.75 = 2.0, so the position is set to the end exactly,
    // and the mattress is hidden in that same frame.
    EXPECT_EQ(Mattress()->transform()->localPosition, info->matressEndPos);
    EXPECT_FALSE(Mattress()->activeSelf());
    EXPECT_EQ(info->animationStep(), 2);
    // The wait takes its 2 s and one frame more, then the mattress is back.
    for (int frame = 1; frame <= 9; ++frame) {
        Frame(kFrame);
        EXPECT_EQ(info->animationStep(), 2) << "frame " << frame;
    }
    // Eight frames add up to 2 s, which still counts as waiting, the ninth passes it, and this
    // tenth ends the step. It only sends the mattress home; showing and moving it is left to the
    // next frame.
    Frame(kFrame);
    EXPECT_EQ(info->animationStep(), 1);
    EXPECT_EQ(Mattress()->transform()->localPosition, info->matressStartPos);
    EXPECT_FALSE(Mattress()->activeSelf());
    Frame(kFrame);
    EXPECT_TRUE(Mattress()->activeSelf());
    EXPECT_FLOAT_EQ(Z(), -1.0f);
}

TEST_F(CVColchonesTest, PauseKeepsTheMattressWhereItIsAndStopSendsItHome)
{
    info->PlayAnimations(true);
    Frames(2, kFrame);
    info->PlayAnimations(false);
    Frames(3, kFrame);
    EXPECT_FLOAT_EQ(Z(), -0.25f);
    info->PlayAnimations(true);
    Frame(kFrame);
    EXPECT_FLOAT_EQ(Z(), 0.5f);

    info->StopAnimations();
    EXPECT_EQ(info->animationStep(), 0);
    EXPECT_FALSE(info->bPlay());
    EXPECT_FALSE(Mattress()->activeSelf());
    EXPECT_EQ(Mattress()->transform()->localPosition, info->matressStartPos);
}

TEST_F(CVColchonesTest, ARebuildWhileRunningLeavesANewHiddenMattressAndNoPlay)
{
    info->PlayAnimations(true);
    Frames(2, kFrame);
    GameObject* old = Mattress();
    Give(info, {6, 0, 0, 0});
    EXPECT_FALSE(info->bPlay());
    // Only the addresses are compared, and before any frame ends: the old mattress still exists
    // then, so the new one cannot have been given its address.
    EXPECT_NE(Mattress(), old);
    EXPECT_FALSE(Mattress()->activeSelf());
    // For 6 m the start moves out to -(6 / 2 - 0.25) = -2.75.
    EXPECT_EQ(Mattress()->transform()->localPosition, Vector3(0.0f, 0.816f, -2.75f));
    Frames(3, kFrame);
    EXPECT_EQ(Mattress()->transform()->localPosition, info->matressStartPos);
}
