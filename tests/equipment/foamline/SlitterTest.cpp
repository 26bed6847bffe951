/*
 * Exercises the slitter from parameters to built parts, through its animation cycle and into its
 * print form. The fixture places a fresh slitter before each test, and a test must call Build with
 * a parameter list before it reads lengths or plays the animation. The first parameter is the
 * block length; the conveyor, the carriage's rest position and the block's size are checked
 * against what follows from it.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "equipment/foamline/FoamMachineModels.h"
#include "equipment/foamline/Item_Info_Slitter.h"
#include "tests/equipment/foamline/FoamLineFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

constexpr float kFrame = 0.1f;

class SlitterTest : public FoamLineFixture {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, since Place relies on what it prepares.
        FoamLineFixture::SetUp();
        info = Place<Item_Info_Slitter>(FoamMachineModels::BuildSlitter);
    }
    Transform* Carriage() const { return info->_movingPartsContainer->transform(); }
    Item_Info_Slitter* info = nullptr;
};

} // namespace

TEST_F(SlitterTest, ANewSlitterTakesTheLayoutBlockLengthAndSizesItsConveyorAndRails)
{
    Build(info, {0, 0, 0, 0});
    // The 0 passed in is replaced by the layout's length in the stored parameters too, not just in
    // the built geometry.
    EXPECT_EQ((*info->ItemParameters())[0], 12);
    EXPECT_EQ(info->blockLength(), 12);
    // The conveyor is 2 longer than the block: 12 + 2 = 14.
    EXPECT_EQ(info->transportadorLength(), 14);
    const std::vector<Transform*> parts = Live(info->transform());
    int rails = 0;
    for (const Transform* t : parts)
        if (t->gameObject()->name == "Rail1" || t->gameObject()->name == "Rail2") {
            ++rails;
            EXPECT_EQ(t->localScale, Vector3(0.2f, 0.2f, 17.0f));
            EXPECT_EQ(std::fabs(t->localPosition.x), 2.0f);
            EXPECT_EQ(t->GetComponent<BoxCollider>(), nullptr);
            EXPECT_EQ(t->GetComponent<Renderer>()->sharedMaterial()->color, Color(0, 0, 0, 1));
        }
    EXPECT_EQ(rails, 2);
    const std::vector<Transform*> conveyor = Live(info->_transportadorContainer->transform());
    // Two end pieces come first in the list, then one tile fewer than the conveyor's length: 14 -
    // 1 = 13.
    EXPECT_EQ(conveyor.size(), 2u + 13u);
    // Positions are measured from the conveyor's middle, so its start lies at -14 / 2 = -7. The
    // first end piece sits 0.25 in from there, at -6.75, and the first tile 1 in, at -6.
    EXPECT_FLOAT_EQ(conveyor[0]->localPosition.z, 0.25f - 7.0f);
    EXPECT_FLOAT_EQ(conveyor[2]->localPosition.z, 1.0f - 7.0f);
    auto* root = info->GetComponent<BoxCollider>();
    EXPECT_TRUE(root->enabled());
    EXPECT_NEAR(root->size.z, 0.999f * 14.0f, 1e-4f);
    // The carriage rests at the start of the conveyor, minus half its length.
    EXPECT_FLOAT_EQ(Carriage()->localPosition.z, -7.0f);
    // The block keeps its own collision volume; the roll is hidden.
    ASSERT_TRUE(info->bloqueAnimations);
    EXPECT_EQ(info->bloqueAnimations->name, "Block");
    EXPECT_NE(info->bloqueAnimations->GetComponent<BoxCollider>(), nullptr);
    EXPECT_FALSE(info->bloqueAnimations->activeSelf());
    EXPECT_FALSE(info->rodillo->activeSelf());
    EXPECT_EQ(info->varilla->transform()->localPosition, info->initialBarLocalPosition());
    EXPECT_EQ(info->bloqueAnimations->layer, Layers::NameToLayer("Item"));

    // A slitter set to its own length keeps it when the layout changes.
    editor.blockLength = 15.0f;
    // A stored 12 follows the layout, so it turns into 15 here, while the 10 below differs from it
    // and is kept.
    Build(info, {12, 0, 0, 0});
    EXPECT_EQ(info->blockLength(), 15);
    Build(info, {10, 0, 0, 0});
    EXPECT_EQ(info->blockLength(), 10);
}

TEST_F(SlitterTest, ACycleRunsOutAndBackGrowingTheRollAndStoppingInStep4PutsItAllBack)
{
    Build(info, {0, 0, 0, 0});
    const Vector3 rollAt = info->initialBarLocalPosition(), rollScale = info->initialBarLocalScale();
    info->PlayAnimations(true);
    Frame(kFrame);
    EXPECT_TRUE(info->rodillo->activeSelf());
    EXPECT_TRUE(info->bloqueAnimations->activeSelf());
    // Seeded with the step reached after the first frame; the loop then appends a step just when
    // it changes, so the list shows the sequence and not the time spent in each step.
    std::vector<int> order{info->animationStep()};
    // Six entries are enough to see the cycle wrap from 4 to 1. The limit of 400 frames, 40 s of
    // animation, ends the loop if the steps stall.
    for (int i = 0; i < 400 && order.size() < 6; ++i) {
        Frame(kFrame);
        if (info->animationStep() != order.back())
            order.push_back(info->animationStep());
        if (info->animationStep() == 3) {
            // Step 3 finds the carriage at the far end, +14 / 2 = 7, before the way back in step
            // 4.
            EXPECT_FLOAT_EQ(Carriage()->localPosition.z, 7.0f);
        }
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 1, 2}));
    // The roll grew on the way back, and starts each cycle from its built pose.
    for (int i = 0; i < 400 && info->animationStep() != 4; ++i)
        Frame(kFrame);
    // Two seconds into step 4, so the roll has had time to grow and the carriage has left the far
    // end.
    Frames(20, kFrame);
    EXPECT_GT(info->rodillo->transform()->localScale.x, rollScale.x + 0.1f);
    EXPECT_GT(info->rodillo->transform()->localPosition.z, rollAt.z + 0.1f);
    EXPECT_LT(Carriage()->localPosition.z, 7.0f);

    // Stopped in mid-return, when the carriage, roll and visibility all differ from their rest
    // state, so the checks below can tell a real reset from values that had not moved.
    info->StopAnimations();
    EXPECT_EQ(info->animationStep(), 0);
    EXPECT_FLOAT_EQ(Carriage()->localPosition.z, -7.0f);
    EXPECT_EQ(info->rodillo->transform()->localPosition, rollAt);
    EXPECT_EQ(info->rodillo->transform()->localScale, rollScale);
    EXPECT_EQ(info->varilla->transform()->localPosition, rollAt);
    EXPECT_FALSE(info->rodillo->activeSelf());
    EXPECT_FALSE(info->bloqueAnimations->activeSelf());
}

TEST_F(SlitterTest, HostileBlockLengthsAreBuiltCappedAndStoredAsGiven)
{
    LogCapture capture;
    Build(info, {INT_MAX, 0, 0, 0});
    // The stored parameter keeps the given number; the cap acts on the length used for building.
    EXPECT_EQ((*info->ItemParameters())[0], INT_MAX);
    EXPECT_EQ(info->blockLength(), 200);
    // At the cap of 200 the conveyor is 202 long, which gives 201 tiles beside the two end pieces.
    EXPECT_EQ(Live(info->_transportadorContainer->transform()).size(), 2u + 201u);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "out of [0, cap]"));

    Build(info, {-5, 0, 0, 0});
    // A negative length is built as 0. It does not take the layout's length as a stored 0 does,
    // and the conveyor keeps its extra 2.
    EXPECT_EQ(info->blockLength(), 0);
    EXPECT_EQ(info->transportadorLength(), 2);
    EXPECT_GE(info->bloqueAnimations->transform()->localScale.z, 0.0f);
}

TEST_F(SlitterTest, ThePrintShowsTheCarriagesSubstituteAndAConveyorSolid)
{
    Build(info, {0, 0, 0, 0});
    info->ModifyGeometryForPrint();
    // Child 3 of the slicer is the print substitute, found by its index, so the order of the
    // model's children matters here. It is active during print and hidden again after the reset.
    EXPECT_TRUE(info->slicerInstance->transform()->GetChild(3)->gameObject()->activeSelf());
    ASSERT_TRUE(info->conveyorCube);
    EXPECT_EQ(info->conveyorCube->transform()->parent(), info->_transportadorContainer->transform());
    // The solid is as long as the conveyor, 14 for a block of 12.
    EXPECT_EQ(info->conveyorCube->transform()->localScale, Vector3(3.0f, 0.72f, 14.0f));
    info->ResetGeometryToNormal();
    // The reference tests as empty once the normal geometry is back.
    EXPECT_FALSE(info->conveyorCube);
    EXPECT_FALSE(info->slicerInstance->transform()->GetChild(3)->gameObject()->activeSelf());
}
