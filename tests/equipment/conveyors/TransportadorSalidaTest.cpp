#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/conveyors/ConveyorItemModels.h"
#include "equipment/conveyors/Item_Info_TransportadorSalida.h"
#include "tests/equipment/conveyors/ConveyorFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr float kFrame = 0.25f;
const Quaternion kLevel(1.0f, 0.0f, 0.0f, 0.0f);

class TransportadorSalidaTest : public ConveyorFixture {
protected:
    void SetUp() override
    {
        ConveyorFixture::SetUp();
        info = Place<Item_Info_TransportadorSalida>(BuildTransportadorSalidaModel);
    }
    Transform* Platform() { return info->plataforma->transform(); }
    // Frames until the step machine is at `step` (at most a minute).
    int RunUntilStep(int step)
    {
        int frames = 0;
        while (info->animationStep() != step && frames < 240) {
            Frame(kFrame);
            ++frames;
        }
        return frames;
    }
    // The block is out of the scene at once, and gone at the frame's end.
    void ExpectNoBlock(GameObject* before)
    {
        EXPECT_EQ(info->block.get(), nullptr);
        if (before) {
            EXPECT_FALSE(before->activeInHierarchy());
        }
        Frame(kFrame);
        EXPECT_EQ(Ref<GameObject>(before).get(), nullptr);
    }

    Item_Info_TransportadorSalida* info = nullptr;
};

} // namespace

TEST_F(TransportadorSalidaTest, ThePlatformIsTheFirstChildOfTheRootsFirstChild)
{
    ASSERT_NE(info->plataforma.get(), nullptr);
    EXPECT_EQ(Platform(), info->transform()->GetChild(0)->GetChild(0));
    EXPECT_EQ(Platform()->localRotation, kLevel);
    EXPECT_FALSE(info->transform()->GetChild(1)->gameObject()->activeSelf()); // the print substitute
}

TEST_F(TransportadorSalidaTest, TiltingTipsThePlusXSideDownTowardTheSlide)
{
    // The deck's +x direction, taken level, seen again at +15 degrees.
    const Vector3 deckX = Platform()->InverseTransformDirection(Vector3(1.0f, 0.0f, 0.0f));
    Platform()->SetLocalEulerAngles(Vector3(0.0f, 15.0f, 0.0f));
    const Vector3 tipped = Platform()->TransformDirection(deckX);
    EXPECT_NEAR(tipped.y, -std::sin(15.0f * Math::Deg2Rad), 1e-5f);
    EXPECT_NEAR(tipped.z, 0.0f, 1e-5f);
}

TEST_F(TransportadorSalidaTest, ACycleTipsTheBlockOffAndLevelsExactly)
{
    info->PlayAnimations(true);
    Frame(kFrame);
    GameObject* block = info->block.get();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->transform()->parent(), Platform());
    EXPECT_EQ(block->transform()->localPosition, Vector3(-1.45f, -1.0f, 0.0f));
    EXPECT_EQ(block->transform()->localRotation, Math::Euler(0.0f, 0.0f, 270.0f));
    EXPECT_EQ(info->animationStep(), 2);

    // 15 degrees a second, 3.75 a frame: the turn reads past 15 on the
    // fourth frame or the fifth, as four turns of 3.75 happen to round.
    const int tilt = RunUntilStep(3);
    EXPECT_GE(tilt, 4);
    EXPECT_LE(tilt, 5);
    EXPECT_EQ(Platform()->localRotation, Math::Euler(0.0f, 15.0f, 0.0f));
    EXPECT_EQ(block->transform()->parent(), info->transform());
    const Vector3 onPlatform = block->transform()->localPosition;

    // The slide: 1.25 s at (2, -0.58, 0) m/s while the timer counts past
    // 1 s, one frame to hand on; the block goes 0.8 s later.
    EXPECT_EQ(RunUntilStep(4), 6);
    const Vector3 slid = block->transform()->localPosition - onPlatform;
    EXPECT_NEAR(slid.x, 2.0f * 1.25f, 1e-4f);
    EXPECT_NEAR(slid.y, -0.58f * 1.25f, 1e-4f);
    EXPECT_EQ(Platform()->localRotation, Math::Euler(0.0f, 15.0f, 0.0f));

    EXPECT_EQ(RunUntilStep(5), 5);
    EXPECT_EQ(Platform()->localRotation, kLevel);
    EXPECT_EQ(info->block.get(), nullptr); // gone 0.8 s after the slide
    // The rest: the timer counts up to 5 s and past it, then a new block.
    EXPECT_EQ(RunUntilStep(1), 22);
    Frame(kFrame);
    EXPECT_NE(info->block.get(), nullptr);
    EXPECT_EQ(info->animationStep(), 2);
}

TEST_F(TransportadorSalidaTest, StoppingWhileTheBlockSlidesLevelsThePlatformAndTakesTheBlockAway)
{
    for (int step : {3, 4}) {
        SCOPED_TRACE(step);
        info->PlayAnimations(true);
        RunUntilStep(step);
        Frame(kFrame);
        GameObject* block = info->block.get();
        ASSERT_NE(block, nullptr);
        info->StopAnimations();
        EXPECT_EQ(info->animationStep(), 0);
        EXPECT_FALSE(info->bPlay());
        EXPECT_EQ(Platform()->localRotation, kLevel);
        ExpectNoBlock(block);
    }
}

TEST_F(TransportadorSalidaTest, ARebuildMidCycleLeavesNoBlockOnATiltedPlatform)
{
    info->PlayAnimations(true);
    RunUntilStep(2);
    Frames(2, kFrame);
    GameObject* block = info->block.get();
    ASSERT_NE(block, nullptr);
    ASSERT_NE(Platform()->localRotation, kLevel);

    info->ApplyParameters();
    EXPECT_FALSE(info->bPlay());
    EXPECT_EQ(info->animationStep(), 0);
    EXPECT_EQ(Platform()->localRotation, kLevel);
    ExpectNoBlock(block);
    // Nothing of the model was destroyed.
    EXPECT_EQ(info->transform()->childCount(), 4);
}

TEST_F(TransportadorSalidaTest, ThePrintSubstituteIsShownForThePrintOnly)
{
    GameObject* substitute = info->transform()->GetChild(1)->gameObject();
    info->ModifyGeometryForPrint();
    EXPECT_TRUE(substitute->activeSelf());
    info->ResetGeometryToNormal();
    EXPECT_FALSE(substitute->activeSelf());
}
