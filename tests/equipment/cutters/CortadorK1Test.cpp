#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/foamline/CutterItemModels.h"
#include "equipment/foamline/Item_Info_CortadorK1.h"
#include "tests/equipment/cutters/CutterFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr float kPose = 1e-4f;

class CortadorK1Test : public CutterFixture, public ::testing::WithParamInterface<float> {};

void ExpectWorldPose(const Transform* t, const Vector3& position, const Quaternion& rotation)
{
    EXPECT_LT(glm::length(t->position() - position), kPose);
    EXPECT_LT(glm::length(t->rotation() * Vector3(1, 0, 0) - rotation * Vector3(1, 0, 0)), kPose);
    EXPECT_LT(glm::length(t->rotation() * Vector3(0, 0, 1) - rotation * Vector3(0, 0, 1)), kPose);
}

} // namespace

// The block comes in for 4.5 s, rides one turn of the wheel for 8 s and
// leaves; at both changes of parent it stays exactly where it stood, also
// with the machine yawed.
TEST_P(CortadorK1Test, TheBlockReachesTheWheelAtFourAndAHalfSecondsAndRidesOneTurnInPlace)
{
    auto* k1 = Place<Item_Info_CortadorK1>(CutterItemModels::BuildCortadorK1);
    Transform* root = k1->transform();
    root->SetRotation(Math::Euler(0.0f, GetParam(), 0.0f));
    root->SetPosition(Vector3(7.0f, 0.0f, -3.0f));
    Transform* wheel = k1->rueda->transform();

    k1->PlayAnimations(true);
    Frame(kTick); // step 1: the block is made
    ASSERT_NE(k1->block.get(), nullptr);
    Transform* block = k1->block->transform();
    EXPECT_EQ(k1->block->name, "Block");
    EXPECT_EQ(block->parent(), root);
    EXPECT_EQ(block->localPosition, Item_Info_CortadorK1::kBlockStart);
    EXPECT_EQ(block->localScale, Item_Info_CortadorK1::kBlockScale);

    // Onto the wheel, where it stands at (0, 1.1, 0) of the root, square to it.
    EXPECT_NEAR(RunUntil([&] { return block->parent() == wheel; }), 4.5f, 1.5f * kTick);
    EXPECT_EQ(k1->animationStep(), 3);
    ExpectWorldPose(block, root->TransformPoint(Item_Info_CortadorK1::kBlockOnWheel), root->rotation());

    // It turns with the wheel, about the world vertical, 45 degrees a second
    // the negative way.
    const Vector3 onWheel = block->localPosition;
    const Quaternion onWheelTurn = block->localRotation;
    const Quaternion before = wheel->rotation();
    Frames(64, kTick);
    EXPECT_LT(Math::Angle(wheel->rotation(), Math::Euler(0.0f, -45.0f, 0.0f) * before), 0.01f);
    EXPECT_EQ(block->parent(), wheel);

    // Back under the root after one turn, as it stood on the wheel.
    const float ride = RunUntil([&] { return block->parent() == root; });
    EXPECT_NEAR(ride + 1.0f, Item_Info_CortadorK1::kTurnSeconds, 2.5f * kTick);
    EXPECT_EQ(k1->animationStep(), 4);
    ExpectWorldPose(block, wheel->TransformPoint(onWheel), wheel->rotation() * onWheelTurn);

    // Away along the root's z at 1 m/s, gone 3 s later; 4 s after leaving, the next block.
    const float z = block->localPosition.z;
    Frames(64, kTick);
    EXPECT_NEAR(block->localPosition.z - z, 1.0f, 1e-4f);
    EXPECT_NEAR(RunUntil([&] { return !k1->block; }) + 1.0f, Item_Info_CortadorK1::kBlockLife, 1.5f * kTick);
    EXPECT_NEAR(RunToStep(k1, 1) + Item_Info_CortadorK1::kBlockLife, Item_Info_CortadorK1::kPause, 2.5f * kTick);
    Frame(kTick);
    ASSERT_NE(k1->block.get(), nullptr);
    EXPECT_EQ(k1->block->transform()->localPosition, Item_Info_CortadorK1::kBlockStart);
}

INSTANTIATE_TEST_SUITE_P(Yaws, CortadorK1Test, ::testing::Values(0.0f, 37.0f),
    [](const ::testing::TestParamInfo<float>& info) { return "Yaw" + std::to_string(static_cast<int>(info.param)); });
