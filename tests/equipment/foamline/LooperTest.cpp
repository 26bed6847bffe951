/*
 * Checks the looper's animation cycle: an edge, drawn by moving a texture offset, travels round
 * four block sides while a roll grows and a rod moves forward; then the roll is hidden and the rod
 * comes back. The tests read the state from outside, by the material each side shows, its offset,
 * the roll's scale and the rod's z. FramesUntilStep plays the scene forward to a given step and is
 * the usual way into the middle of a cycle, from where pause, stop, rebuild, copy and print are
 * tried.
 */
#include "editor/items/ItemModelRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "equipment/foamline/Item_Info_Looper.h"
#include "equipment/foamline/LooperModel.h"
#include "tests/equipment/ModelChecks.h"
#include "tests/equipment/foamline/FoamLineFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Twenty frames a second: an offset speed of 0.15 is then 0.0075 a frame and one of 0.23 is
// 0.0115.
constexpr float kFrame = 0.05f;

class LooperTest : public FoamLineFixture {
protected:
    void SetUp() override
    {
        FoamLineFixture::SetUp();
        looper = Place<Item_Info_Looper>(LooperModel::Build);
    }

    // The six parts that a stop hides; the rod is left out because it stays visible after one.
    static std::vector<GameObject*> MovingParts(const Item_Info_Looper* l)
    {
        return {l->bottomBlock.get(), l->ascendingBlock.get(), l->topBlock.get(), l->descendingBlock.get(),
                l->roll.get(), l->sheet.get()};
    }
    // True only if the six agree: with some shown and some hidden, both AllShown(l, true) and
    // AllShown(l, false) are false.
    static bool AllShown(const Item_Info_Looper* l, bool shown)
    {
        for (GameObject* part : MovingParts(l))
            if (part->activeSelf() != shown)
                return false;
        return true;
    }
    // Whether `side` shows the edge (its own copy of the edge material) or
    // the plain material.
    bool ShowsEdge(const Ref<GameObject>& side) const
    {
        // The texture tells that it is the edge and the pointer that it is a copy. A side wearing
        // ghostEdgeMaterial itself counts as neither edge nor plain, because moving its offset
        // would move the model's own material.
        const std::shared_ptr<Material> m = side->GetComponent<Renderer>()->sharedMaterial();
        return m && m != looper->ghostEdgeMaterial && m->mainTexture == looper->ghostEdgeMaterial->mainTexture;
    }
    bool ShowsPlain(const Ref<GameObject>& side) const
    {
        return side->GetComponent<Renderer>()->sharedMaterial() == looper->ghostMaterial;
    }
    // Which side shows the edge: 0 bottom .. 3 descending, -1 none or more than one.
    int EdgeSide() const
    {
        const Ref<GameObject>* sides[] = {&looper->bottomBlock, &looper->ascendingBlock, &looper->topBlock,
                                          &looper->descendingBlock};
        // A second edge or an unknown material gives -1, so a side number also proves that the
        // other three sides are plain.
        int edge = -1;
        for (int i = 0; i < 4; ++i) {
            if (ShowsEdge(*sides[i])) {
                if (edge >= 0)
                    return -1;
                edge = i;
            } else if (!ShowsPlain(*sides[i])) {
                return -1;
            }
        }
        return edge;
    }
    float RollScale() const { return looper->roll->transform()->localScale.x; }
    float RodZ() const { return looper->rod->transform()->localPosition.z; }

    // Plays frames until the looper is at `step`, checking that the frame
    // that changes the step moves neither the roll nor the rod; the frames
    // it took, or -1.
    int FramesUntilStep(int step, int limit = 2000)
    {
        // Zero means the step was already reached, so callers that need real play ask for more
        // than 0, which also rules out the -1 of a run past the limit.
        for (int n = 0; n < limit; ++n) {
            if (looper->animationStep() == step)
                return n;
            const int before = looper->animationStep();
            const float scale = RollScale(), rod = RodZ();
            Frame(kFrame);
            // Steps 2 to 6 are those in which the edge runs. The comparison is exact: the frame
            // that hands the edge to the next side must add no growth, or the roll and the rod
            // would gain a little at each corner.
            if (before >= 2 && before <= 6 && looper->animationStep() != before) {
                EXPECT_EQ(RollScale(), scale) << "step " << before;
                EXPECT_EQ(RodZ(), rod) << "step " << before;
            }
        }
        return -1;
    }

    Item_Info_Looper* looper = nullptr;
};

} // namespace

TEST_F(LooperTest, TheItemModelIsRegisteredWithItsPartsAtRest)
{
    LooperModel::Register();
    const std::vector<GameObject*> models = BuildRegisteredItemModels();
    // The registry is shared by the whole program, so it is emptied once the models are built; the
    // objects already made stay usable.
    ItemModelRegistry::Clear();
    GameObject* root = models[static_cast<std::size_t>(::ItemType::LOOPER)];
    ExpectRealItemModel(root, ::ItemType::LOOPER);
    const auto* model = root->GetComponent<Item_Info_Looper>();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(root->transform()->GetChild(Item_Info_Looper::kPrintSubstituteChild)->gameObject()->name, "LooperPrint");
    EXPECT_FALSE(root->transform()->GetChild(Item_Info_Looper::kPrintSubstituteChild)->gameObject()->activeSelf());
    for (GameObject* part : MovingParts(model)) {
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->transform()->parent(), root->transform());
    }
    EXPECT_TRUE(AllShown(model, false));
    EXPECT_TRUE(model->rod->activeSelf());
    EXPECT_EQ(model->rod->transform()->localPosition, Item_Info_Looper::kRodStart);
    EXPECT_EQ(model->roll->transform()->localPosition, Item_Info_Looper::kRodStart);
    EXPECT_EQ(model->roll->transform()->localScale, Item_Info_Looper::kRollStartScale);
    ASSERT_NE(model->ghostMaterial, nullptr);
    ASSERT_NE(model->ghostEdgeMaterial, nullptr);
    EXPECT_NE(model->ghostEdgeMaterial->mainTexture, nullptr);
}

TEST_F(LooperTest, TheEdgeRunsRoundTheFourSidesWhileTheRollGrowsThenTheRodReturns)
{
    looper->PlayAnimations(true);
    // A single frame does step 1 and enters step 2: the parts appear, the edge stands at offset 0
    // on the bottom, and nothing has grown yet.
    Frame(kFrame);
    ASSERT_EQ(looper->animationStep(), 2);
    EXPECT_TRUE(AllShown(looper, true));
    EXPECT_EQ(EdgeSide(), 0);
    EXPECT_EQ(Item_Info_Looper::EdgeOffset(looper->bottomBlock.get()), 0.0f);
    EXPECT_EQ(RollScale(), 0.1f);
    EXPECT_EQ(RodZ(), 2.47f);

    struct Stage {
        int next;
        int edgeSide;          // showing the edge once `next` begins
        const Ref<GameObject>* side;
        float offset;          // its offset then
        float seconds;         // the step's length, about
    };
    // The edge starts at offset 0 on the bottom and leaves it at -0.5, half a unit; on the next
    // three sides it runs from 0.5 to -0.5, a full one. Bottom and top move at 0.15 a second, the
    // other two at 0.23, so step 2 takes 0.5 / 0.15 = 3.3 s and step 3 takes 1 / 0.23 = 4.3 s.
    const Stage stages[] = {
        {3, 1, &looper->ascendingBlock, 0.5f, 0.5f / 0.15f},
        {4, 2, &looper->topBlock, 0.5f, 1.0f / 0.23f},
        {5, 3, &looper->descendingBlock, 0.5f, 1.0f / 0.15f},
        {6, 0, &looper->bottomBlock, 0.5f, 1.0f / 0.23f},
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.next);
        const int frames = FramesUntilStep(s.next);
        EXPECT_NEAR(frames * kFrame, s.seconds, 2.0f * kFrame);
        EXPECT_EQ(EdgeSide(), s.edgeSide);
        EXPECT_EQ(Item_Info_Looper::EdgeOffset(s.side->get()), s.offset);
    }
    // Back along the bottom to where the edge began; the bottom keeps it.
    EXPECT_NEAR(FramesUntilStep(7) * kFrame, 0.5f / 0.15f, 2.0f * kFrame);
    EXPECT_EQ(EdgeSide(), 0);
    // The step ends at the first offset below 0, so it can overshoot by at most one frame's
    // 0.0075.
    const float last = Item_Info_Looper::EdgeOffset(looper->bottomBlock.get());
    EXPECT_LT(last, 0.0f);
    EXPECT_GE(last, -0.15f * kFrame - 1e-5f);
    // Four units of offset: the roll about full, the rod about 0.83 m forward.
    EXPECT_NEAR(RollScale(), 1.0f, 0.02f);
    EXPECT_NEAR(looper->roll->transform()->localScale.y, RollScale(), 1e-6f);
    EXPECT_EQ(looper->roll->transform()->localScale.z, 1.0f);
    EXPECT_NEAR(RodZ(), 3.30f, 0.02f);
    EXPECT_EQ(looper->roll->transform()->localPosition.z, RodZ());
    // The wait; then the roll goes and the rod returns at 0.75 m/s.
    EXPECT_NEAR(FramesUntilStep(8) * kFrame, 2.0f, 3.0f * kFrame); // just over 2 s
    EXPECT_FALSE(looper->roll->activeSelf());
    EXPECT_TRUE(looper->sheet->activeSelf());
    const float rodBack = RodZ();
    // The rod has about 0.83 m to go, so 0.83 / 0.75 = 1.1 s, and it ends exactly on its start
    // rather than a little past it.
    EXPECT_NEAR(FramesUntilStep(1) * kFrame, (rodBack - 2.47f) / 0.75f, 2.0f * kFrame);
    EXPECT_EQ(looper->rod->transform()->localPosition, Item_Info_Looper::kRodStart);
    // The next cycle starts afresh.
    Frame(kFrame);
    EXPECT_EQ(looper->animationStep(), 2);
    EXPECT_TRUE(looper->roll->activeSelf());
    EXPECT_EQ(RollScale(), 0.1f);
    EXPECT_EQ(EdgeSide(), 0);
    // The item model's edge material itself never moves.
    EXPECT_EQ(looper->ghostEdgeMaterial->mainTextureOffset, Vector2(0.0f));
}

TEST_F(LooperTest, APauseInTheTopSideFreezesTheEdgeAndPlayingGoesOnFromThere)
{
    looper->PlayAnimations(true);
    ASSERT_GT(FramesUntilStep(4), 0);
    Frames(20, kFrame);
    const float offset = Item_Info_Looper::EdgeOffset(looper->topBlock.get());
    const float scale = RollScale();
    // 20 frames at 0.0075 take 0.5 down to 0.35, well short of the -0.5 at which the side would
    // end.
    EXPECT_NEAR(offset, 0.5f - 20 * 0.15f * kFrame, 1e-4f);
    looper->PlayAnimations(false);
    Frames(30, kFrame);
    EXPECT_EQ(looper->animationStep(), 4);
    EXPECT_EQ(Item_Info_Looper::EdgeOffset(looper->topBlock.get()), offset);
    EXPECT_EQ(RollScale(), scale);
    EXPECT_TRUE(AllShown(looper, true));
    looper->PlayAnimations(true);
    Frame(kFrame);
    EXPECT_EQ(looper->animationStep(), 4);
    EXPECT_NEAR(Item_Info_Looper::EdgeOffset(looper->topBlock.get()), offset - 0.15f * kFrame, 1e-6f);
    EXPECT_GT(RollScale(), scale);
}

TEST_F(LooperTest, AStopHidesTheSixPartsAndARebuildOnlyStops)
{
    looper->PlayAnimations(true);
    ASSERT_GT(FramesUntilStep(3), 0);
    Frames(10, kFrame);
    // A rebuild: stopped at the current pose, nothing hidden.
    const float offset = Item_Info_Looper::EdgeOffset(looper->ascendingBlock.get());
    const float scale = RollScale(), rod = RodZ();
    // An empty parameter array still causes a rebuild, which sets the step to 0 but keeps the
    // pose, unlike StopAnimations.
    looper->SetValues("Looper 2", "", std::make_shared<std::vector<std::int32_t>>(), looper->ItemParameterNames());
    EXPECT_FALSE(looper->bPlay());
    EXPECT_EQ(looper->animationStep(), 0);
    Frames(10, kFrame);
    EXPECT_TRUE(AllShown(looper, true));
    EXPECT_EQ(EdgeSide(), 1);
    EXPECT_EQ(Item_Info_Looper::EdgeOffset(looper->ascendingBlock.get()), offset);
    EXPECT_EQ(RollScale(), scale);
    EXPECT_EQ(RodZ(), rod);
    // Played again it starts at step 1, with a small roll at the rod's start.
    looper->PlayAnimations(true);
    // Step 1 puts the pose back, so the ascending side that the rebuild left showing the edge is
    // plain again.
    Frame(kFrame);
    EXPECT_EQ(looper->animationStep(), 2);
    EXPECT_EQ(EdgeSide(), 0);
    EXPECT_EQ(RollScale(), 0.1f);
    EXPECT_EQ(RodZ(), 2.47f);
    // A stop, in the rod's return too, hides the six parts and puts the rod back.
    ASSERT_GT(FramesUntilStep(8), 0);
    // Three frames at 0.75 m/s bring the rod back about 0.11 m of its 0.83, so the stop catches it
    // on the way.
    Frames(3, kFrame);
    EXPECT_GT(RodZ(), 2.47f);
    looper->StopAnimations();
    EXPECT_EQ(looper->animationStep(), 0);
    EXPECT_TRUE(AllShown(looper, false));
    EXPECT_TRUE(looper->rod->activeSelf());
    EXPECT_EQ(looper->rod->transform()->localPosition, Item_Info_Looper::kRodStart);
    Frames(5, kFrame);
    EXPECT_TRUE(AllShown(looper, false));
    // And played after the stop, everything shows again.
    looper->PlayAnimations(true);
    Frame(kFrame);
    EXPECT_TRUE(AllShown(looper, true));
}

TEST_F(LooperTest, ADuplicateRunsItsOwnEdgeAndItsStopLeavesTheOriginalAlone)
{
    looper->PlayAnimations(true);
    ASSERT_GT(FramesUntilStep(3), 0);
    Frames(10, kFrame);
    // The copy is made in mid-step and goes on playing from there, and its references must point
    // to its own children, not the original's.
    GameObject* copyRoot = Instantiate(looper->gameObject());
    auto* copy = copyRoot->GetComponent<Item_Info_Looper>();
    ASSERT_NE(copy, nullptr);
    for (GameObject* part : MovingParts(copy))
        EXPECT_EQ(part->transform()->parent(), copyRoot->transform());
    EXPECT_TRUE(copy->bPlay());

    // Each side's edge material is its own once it moves: both go on at
    // their own speed, neither drags the other's edge along.
    const float offset = Item_Info_Looper::EdgeOffset(looper->ascendingBlock.get());
    Frame(kFrame);
    // The copy's starting value is read after its first frame, when its side has its own material.
    // Were one material shared, two loopers would move it 0.023 a frame instead of 0.0115 and the
    // checks below would fail.
    const float copied = Item_Info_Looper::EdgeOffset(copy->ascendingBlock.get());
    EXPECT_LT(copied, offset);
    Frames(9, kFrame);
    EXPECT_NEAR(Item_Info_Looper::EdgeOffset(looper->ascendingBlock.get()), offset - 10 * 0.23f * kFrame, 1e-4f);
    EXPECT_NEAR(Item_Info_Looper::EdgeOffset(copy->ascendingBlock.get()), copied - 9 * 0.23f * kFrame, 1e-4f);

    copy->StopAnimations();
    Frames(2, kFrame);
    EXPECT_TRUE(AllShown(copy, false));
    EXPECT_TRUE(AllShown(looper, true));
    EXPECT_EQ(looper->animationStep(), 3);
    EXPECT_NEAR(Item_Info_Looper::EdgeOffset(looper->ascendingBlock.get()), offset - 12 * 0.23f * kFrame, 1e-4f);
}

TEST_F(LooperTest, HostileParametersChangeNothingOfTheMachine)
{
    const std::vector<std::int32_t> cases[] = {{INT_MAX, -5, INT_MAX, -5}, {INT_MAX}, {}};
    for (const std::vector<std::int32_t>& parameters : cases) {
        SCOPED_TRACE(testing::PrintToString(parameters));
        looper->SetValues("Looper", "", std::make_shared<std::vector<std::int32_t>>(parameters),
                          looper->ItemParameterNames());
        ASSERT_EQ(looper->ItemParameters()->size(), 4u);
        if (parameters.size() == 4) {
            EXPECT_EQ(*looper->ItemParameters(), parameters);
        }
        EXPECT_EQ(looper->rod->transform()->localPosition, Item_Info_Looper::kRodStart);
        // A full cycle is played for each array, to show that travel and step order do not depend
        // on the parameters.
        looper->PlayAnimations(true);
        ASSERT_GT(FramesUntilStep(8), 0);
        EXPECT_NEAR(RodZ(), 3.30f, 0.02f);
        ASSERT_GT(FramesUntilStep(1), 0);
        looper->StopAnimations();
    }
}

TEST_F(LooperTest, ThePrintSwitchesTheSubstituteOnAndOffAndEverySolidIsClosed)
{
    ScratchDirectory dir("looper-print-");
    GameObject* substitute = looper->transform()->GetChild(Item_Info_Looper::kPrintSubstituteChild)->gameObject();
    // Tried in three states, because different solids are printed in each: at rest, with the
    // substitute on, and with the moving parts showing.
    ExpectEachPrintedSolidClosed(looper->gameObject(), dir.path());
    looper->ModifyGeometryForPrint();
    EXPECT_TRUE(substitute->activeSelf());
    ExpectEachPrintedSolidClosed(looper->gameObject(), dir.path());
    looper->ResetGeometryToNormal();
    EXPECT_FALSE(substitute->activeSelf());
    // Mid-cycle the moving parts print too.
    looper->PlayAnimations(true);
    ASSERT_GT(FramesUntilStep(4), 0);
    looper->ModifyGeometryForPrint();
    ExpectEachPrintedSolidClosed(looper->gameObject(), dir.path());
    looper->ResetGeometryToNormal();
}
