/*
 * Follows one cutting cycle of each blade cutter, from the new block to the return to step 1. The
 * two kinds share the whole timeline apart from the sweep time, so a single test body takes the
 * build function and that time as its parameter. Each wait starts where the one before it ended,
 * so the order of the calls is the timeline, and moving or adding a Frame shifts the later
 * figures.
 */
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/foamline/CutterItemModels.h"
#include "equipment/foamline/Item_Info_CortadorT1.h"
#include "equipment/foamline/Item_Info_CortadorT8.h"
#include "tests/equipment/cutters/CutterFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct BladeCase {
    const char* kind;
    GameObject* (*build)(Transform*);
    float sweepSeconds; // each way
};

const BladeCase kBlades[] = {
    {"T1", CutterItemModels::BuildCortadorT1, 0.66f},
    {"T8", CutterItemModels::BuildCortadorT8, 1.3f},
};

class BladeCutterTest : public CutterFixture, public ::testing::WithParamInterface<BladeCase> {};

} // namespace

// In 3 s, across and back at 5 m/s, then two halves that leave at 2 and
// 1 m/s and go 1.5 s and 2.5 s after the cut; 4 s after it, the next block.
TEST_P(BladeCutterTest, TheBladeSweepsAcrossAndBackAndTheHalvesLeaveAtTheirOwnSpeeds)
{
    auto* cutter = Place<BladeCutter>(GetParam().build);
    Transform* blade = cutter->cortadorCuchilla->transform();
    blade->localPosition = Vector3(0.3f, 9.0f, 0.0f); // wherever it stood, step 1 places it

    cutter->PlayAnimations(true);
    // One frame is enough for step 1 to make the block and place the blade.
    Frame(kTick);
    ASSERT_NE(cutter->initialBlock.get(), nullptr);
    Transform* block = cutter->initialBlock->transform();
    EXPECT_EQ(cutter->initialBlock->name, "Block");
    EXPECT_EQ(block->localPosition, Vector3(0.0f, 1.4000001f, 3.0f));
    EXPECT_EQ(block->localScale, Vector3(2.4f, 1.2f, 5.0f));
    EXPECT_EQ(blade->localPosition, cutter->BladeStart());

    EXPECT_NEAR(RunToStep(cutter, 3), 3.0f, 1.5f * kTick);
    // Compared exactly: the block has to end on its mark, not a fraction of a frame's travel
    // beyond it.
    EXPECT_EQ(block->localPosition, Vector3(0.0f, 1.4000001f, 0.0f));
    EXPECT_NEAR(RunToStep(cutter, 4), GetParam().sweepSeconds, 1.5f * kTick);
    EXPECT_EQ(blade->localPosition, cutter->BladeEnd());
    EXPECT_NEAR(RunToStep(cutter, 5), GetParam().sweepSeconds, 1.5f * kTick);
    EXPECT_EQ(blade->localPosition, cutter->BladeStart());

    ASSERT_NE(cutter->slowBlock.get(), nullptr);
    // The original block lives on as the fast half, cut down to 2.5 m; only the slow half is a new
    // object. With centres at -1.25 and 1.25 the two fill the same 5 m as before.
    Transform* fast = block;
    Transform* slow = cutter->slowBlock->transform();
    EXPECT_EQ(fast->localPosition, Vector3(0.0f, 1.4000001f, -1.25f));
    EXPECT_EQ(slow->localPosition, Vector3(0.0f, 1.4000001f, 1.25f));
    EXPECT_EQ(fast->localScale, Vector3(2.4f, 1.2f, 2.5f));
    EXPECT_EQ(slow->localScale, Vector3(2.4f, 1.2f, 2.5f));
    EXPECT_NE(cutter->slowBlock->name, "Block");
    // 64 frames make exactly one second, so the halves have moved 2 m and 1 m towards -z.
    Frames(64, kTick);
    EXPECT_NEAR(fast->localPosition.z, -3.25f, 1e-4f);
    EXPECT_NEAR(slow->localPosition.z, 0.25f, 1e-4f);

    const float fastGone = RunUntil([&] { return !cutter->initialBlock; });
    // The added second is the 64 frames already run since the cut, leaving about 0.5 s to wait
    // here.
    EXPECT_NEAR(fastGone + 1.0f, BladeCutter::kFastHalfLife, 1.5f * kTick);
    ASSERT_TRUE(cutter->slowBlock);
    const float slowGone = RunUntil([&] { return !cutter->slowBlock; });
    EXPECT_NEAR(fastGone + slowGone + 1.0f, BladeCutter::kSlowHalfLife, 1.5f * kTick);
    // This wait starts 2.5 s after the cut, so about 1.5 s more completes the pause of 4 s.
    EXPECT_NEAR(RunToStep(cutter, 1) + BladeCutter::kSlowHalfLife, BladeCutter::kPause, 2.5f * kTick);
}

INSTANTIATE_TEST_SUITE_P(Blades, BladeCutterTest, ::testing::ValuesIn(kBlades),
    [](const ::testing::TestParamInfo<BladeCase>& info) { return std::string(info.param.kind); });
