/*
 * Exercises the ramp: a carriage on rails carries one tower and a pivot near one end of the deck,
 * and the deck hangs under the pivot so that turning it lifts the far end. The tilt is the arcsine
 * of the rise over the deck length, held to 90 degrees. SetUp builds a ramp that takes 12 m and 3
 * levels from the layout. The tests then check where the parts stand, run the eight-step cycle by
 * waiting for steps instead of counting all frames, and try stored values, visibility and the
 * print.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"
#include "equipment/carriers/CarrierItemModels.h"
#include "equipment/carriers/Item_Info_Rampa.h"
#include "tests/equipment/carriers/CarrierFixture.h"
#include "tests/support/LogCapture.h"

#include <cmath>
#include <limits>

namespace {

constexpr float kFrame = 0.25f;

class RampaTest : public CarrierFixture {
protected:
    void SetUp() override
    {
        CarrierFixture::SetUp();
        ramp = Place<Item_Info_Rampa>(BuildRampaModel);
        // The order is displacement, block length, levels and the hide-cover switch. The two zeros
        // in the middle are filled in from the layout.
        Build({10, 0, 0, 0});
    }
    void Build(std::vector<std::int32_t> parameters, float blockLength = 12.0f, float rackLevels = 3.0f)
    {
        Give(ramp, std::move(parameters));
        Rebuild(blockLength, rackLevels);
    }
    // Leaves the stored parameters alone, so that a test can write them directly and see which
    // ones the layout replaces.
    void Rebuild(float blockLength, float rackLevels, SceneContext::Kind kind = SceneContext::Kind::EDITOR)
    {
        SceneContext scene = Editor(blockLength);
        scene.kind = kind;
        scene.rackLevels = rackLevels;
        ramp->Rebuild(scene);
        Frame(kFrame);
    }
    // Plays frames until the ramp is at `step`; the frames it took, or -1
    // when it is not there within `limit`.
    int FramesUntilStep(int step, int limit = 2000)
    {
        // The step is looked at before a frame is run, so a ramp already at the step gives 0. A
        // caller that demands more than 0 therefore also checks that the step had not been reached
        // yet.
        for (int n = 0; n < limit; ++n) {
            if (ramp->animationStep() == step)
                return n;
            Frame(kFrame);
        }
        // The limit keeps a cycle that never gets there from hanging the test; callers see -1 and
        // fail.
        return -1;
    }
    Transform* Carriage() { return ramp->_movingPartsHorizontalContainer->transform(); }
    Transform* Pivot() { return ramp->_pivotContainer->transform(); }
    Transform* Deck() { return ramp->_movingPartsVerticalContainer->transform(); }
    // The Euler angle reads back between 0 and 360, so a small negative tilt looks large: 356.5
    // folds to -3.5.
    float PivotAngle() { return Item_Info_Rampa::FoldedAngle(Pivot()->localEulerAngles().x); }
    // The world height of the deck's far end, on its centre line.
    float FarEndHeight() { return Deck()->TransformPoint(Vector3(0.0f, 0.0f, ramp->_tableLength * 0.5f)).y; }

    Item_Info_Rampa* ramp = nullptr;
};

} // namespace

TEST_F(RampaTest, PivotTowerAndRailsStandWhereTheDeckLengthPutsThem)
{
    EXPECT_EQ(ramp->_tableLength, 13);
    EXPECT_EQ(ramp->_levels, 3);
    EXPECT_EQ(*ramp->ItemParameters(), (std::vector<std::int32_t>{10, 12, 3, 0}));
    // The deck is the hypotenuse and the rise the opposite side. Three levels rise 1.9 x (3 - 1) =
    // 3.8 m over 13 m, and 57.29578 turns radians into degrees, giving about 17.
    EXPECT_NEAR(ramp->_targetAngle, std::asin(3.8f / 13.0f) * 57.29578f, 1e-4f);
    EXPECT_NEAR(ramp->_targetAngle, 17.0f, 0.05f);

    EXPECT_EQ(Pivot()->parent(), Carriage());
    // The pivot lies at minus half the block length, -12 / 2 = -6, half a metre in from the deck's
    // end at -6.5. The first rail runs beneath it.
    EXPECT_EQ(Pivot()->localPosition, Vector3(0.0f, 0.0f, -6.0f));
    EXPECT_EQ(Named(ramp->gameObject(), "Rail1").at(0)->localPosition, Vector3(0.0f, 0.0f, -6.0f));
    // The second rail runs under the tower, 5 m in from the far end: 13 / 2 - 5 = 1.5. The rails
    // are therefore not symmetrical as the cart's are.
    EXPECT_EQ(Named(ramp->gameObject(), "Rail2").at(0)->localPosition, Vector3(0.0f, 0.0f, 1.5f));
    EXPECT_EQ(Named(ramp->gameObject(), "Rail1").at(0)->localScale, Vector3(13.0f, 0.2f, 0.2f));
    // The deck frame moved under the pivot as it stood: its middle on the
    // carriage's origin, level.
    EXPECT_EQ(Deck()->parent(), Pivot());
    // The offset of 6 cancels the pivot's -6. Without it the deck would start at the wrong place
    // along z and swing on another radius.
    EXPECT_EQ(Deck()->localPosition, Vector3(0.0f, 0.0f, 6.0f));
    EXPECT_NEAR(glm::distance(Deck()->position(), Carriage()->position()), 0.0f, 1e-5f);
    // The base at the pivot and one tower stack at 1.5: modules at 2.7 and
    // 4.6, its top at 6.5.
    const std::vector<Transform*> bases = Named(Carriage()->gameObject(), "baseSinTorre");
    ASSERT_EQ(bases.size(), 1u);
    EXPECT_EQ(bases[0]->localPosition, Vector3(0.0f, 0.0f, -6.0f));
    const std::vector<Transform*> towers = Named(Carriage()->gameObject(), "torreBase");
    ASSERT_EQ(towers.size(), 1u);
    EXPECT_EQ(towers[0]->localPosition, Vector3(0.0f, 0.0f, 1.5f));
    const std::vector<Transform*> modules = Named(Carriage()->gameObject(), "torreModulo");
    // One module fewer than levels, as in the lift table, but in a single stack.
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_FLOAT_EQ(modules[0]->localPosition.y, 2.7f);
    EXPECT_FLOAT_EQ(modules[1]->localPosition.y, 4.6f);
    ASSERT_EQ(ramp->objectsToHideFromPrint.size(), 1u);
    EXPECT_FLOAT_EQ(ramp->objectsToHideFromPrint[0]->transform()->localPosition.y, 6.5f);
    EXPECT_EQ(Named(Deck()->gameObject(), "mesaTile").size(), 12u);
    EXPECT_EQ(Named(Deck()->gameObject(), "barandillaTile").size(), 12u);
    // The lift table has two of these on its deck; with one tower the ramp must have none, neither
    // on the root nor on the deck.
    EXPECT_TRUE(Named(ramp->gameObject(), "vigaEntreTorres").empty());
    EXPECT_TRUE(Named(Deck()->gameObject(), "vigaEntreTorres").empty());
    EXPECT_EQ(ramp->bloqueAnimations->transform()->parent(), Deck());
    EXPECT_EQ(Carriage()->localPosition, Vector3(-5.0f, 0.0f, 0.0f));
    // Picked by its parts' own volumes, also with the cover hidden.
    EXPECT_FALSE(ramp->GetComponent<BoxCollider>()->enabled());
    ramp->CoversVisibility(Visibility::INVISIBLE);
    EXPECT_EQ(PickedFromAbove(-5.0f, 0.0f), ramp->cover.get());
    // The viewer's rails reach 2 m further at each end.
    Rebuild(12.0f, 3.0f, SceneContext::Kind::VIEWER);
    // 13 m in the editor plus 2 x 2 m.
    EXPECT_EQ(Named(ramp->gameObject(), "Rail2").at(0)->localScale, Vector3(17.0f, 0.2f, 0.2f));
}

TEST_F(RampaTest, TheTowerStandsAtThreeTenthsOfAShortDeckAndFiveMetresInFromALongOnesEnd)
{
    struct Case {
        std::int32_t blockLength;
        float towerZ;
        float pivotZ;
    };
    // With T = block length + 1, the tower stands at 0.3 x T up to T 10 and at T / 2 - 5 beyond.
    // The rule jumps at that border: T 10 gives 3.0, T 11 gives 5.5 - 5 = 0.5. The pivot follows
    // the block length without a jump, -7 / 2 = -3.5 in the first case.
    const Case cases[] = {
        {7, 2.4f, -3.5f},  // T 8
        {9, 3.0f, -4.5f},  // T 10, the last short one
        {10, 0.5f, -5.0f}, // T 11
        {12, 1.5f, -6.0f},
        {30, 10.5f, -15.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blockLength);
        Build({10, c.blockLength, 3, 0});
        EXPECT_FLOAT_EQ(Named(ramp->gameObject(), "Rail2").at(0)->localPosition.z, c.towerZ);
        EXPECT_FLOAT_EQ(Named(Carriage()->gameObject(), "torreBase").at(0)->localPosition.z, c.towerZ);
        EXPECT_FLOAT_EQ(Named(ramp->gameObject(), "Rail1").at(0)->localPosition.z, c.pivotZ);
        EXPECT_FLOAT_EQ(Pivot()->localPosition.z, c.pivotZ);
    }
}

TEST_F(RampaTest, TheEightStepsDriveTiltTheFarEndUpLowerAndDriveBack)
{
    ramp->PlayAnimations(true);
    // Eight frames of driving and ten of waiting come before the tilt.
    ASSERT_EQ(FramesUntilStep(3), 8 + 10);
    EXPECT_EQ(Carriage()->localPosition, Vector3(5.0f, 0.0f, 0.0f));
    EXPECT_TRUE(ramp->bloqueAnimations->activeSelf());
    // 3.5 degrees a second: read back in [0, 360), folded it is negative
    // while the far end rises.
    Frames(4, kFrame);
    // A frame turns the pivot 3.5 x 0.25 = 0.875 degrees, so four make 3.5 and the raw angle reads
    // about 356.5.
    EXPECT_GT(Pivot()->localEulerAngles().x, 300.0f);
    EXPECT_NEAR(PivotAngle(), -3.5f, 1e-4f);
    EXPECT_GT(FarEndHeight(), 0.5f);
    EXPECT_EQ(ramp->animationStep(), 3);
    const int tilt = FramesUntilStep(4);
    // About 17 / 0.875 = 19.4 frames, rounded up to 20, of which four have already been played: 16
    // remain.
    EXPECT_EQ(tilt, static_cast<int>(std::ceil(ramp->_targetAngle / 0.875f)) - 4);
    // Twenty full frames would make 17.5 degrees, so the last one is cut short at the target.
    EXPECT_NEAR(PivotAngle(), -ramp->_targetAngle, 1e-4f);
    // The far end stands 12.5 m from the pivot.
    EXPECT_NEAR(FarEndHeight(), 12.5f * 3.8f / 13.0f, 1e-3f);
    // The deck's middle is 6 m from the pivot and gains 6 times the sine. The block's 1.4 m stand
    // square to the deck, so their upright share shrinks with the cosine.
    EXPECT_NEAR(ramp->bloqueAnimations->transform()->position().y, 6.0f * 3.8f / 13.0f + 1.4f * std::cos(ramp->_targetAngle / 57.29578f), 1e-3f);
    // Down again, then back to the parking place.
    ASSERT_GT(FramesUntilStep(6), 0);
    // Compared exactly: lowering has to end on the identity itself, or leftovers would add up from
    // cycle to cycle.
    EXPECT_EQ(Pivot()->localRotation, Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_GT(FramesUntilStep(8), 0);
    EXPECT_EQ(Carriage()->localPosition, Vector3(-5.0f, 0.0f, 0.0f));
    ASSERT_GT(FramesUntilStep(1), 0);
    // Eighteen frames lead to the tilt and twelve more turn it by 12 x 0.875 = 10.5 degrees. The
    // stop thus comes with the carriage out and the deck tilted, and both must be undone.
    Frames(30, kFrame);
    ASSERT_EQ(ramp->animationStep(), 3);
    ramp->StopAnimations();
    EXPECT_EQ(ramp->animationStep(), 0);
    EXPECT_EQ(Pivot()->localRotation, Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Carriage()->localPosition, Vector3(-5.0f, 0.0f, 0.0f));
    EXPECT_FALSE(ramp->bloqueAnimations->activeSelf());
}

TEST_F(RampaTest, OneLevelDoesNotTilt)
{
    Build({10, 12, 1, 0});
    // One level has no rise, and the arcsine of 0 is 0, so the tilt step is over after its first
    // frame.
    EXPECT_EQ(ramp->_targetAngle, 0.0f);
    ramp->PlayAnimations(true);
    ASSERT_EQ(FramesUntilStep(3), 8 + 10);
    Frame(kFrame);
    EXPECT_EQ(ramp->animationStep(), 4);
    EXPECT_EQ(PivotAngle(), 0.0f);
}

TEST_F(RampaTest, ARiseLongerThanTheDeckTiltsItUprightAtMostAndTheCycleEnds)
{
    struct Case {
        std::vector<std::int32_t> parameters;
        float farEnd; // metres above the floor at the top of the tilt
    };
    // Rise over length exceeds 1 here, where std::asin has no result but NaN, so the angle is set
    // to 90. Upright, the far end is as high as its distance from the pivot: 6 + 6.5 = 12.5 for
    // the 13 m deck, 0.5 + 1 = 1.5 for the 2 m deck, and 0.5 for the 1 m deck with its pivot at 0.
    const Case cases[] = {
        {{10, 12, 10, 0}, 12.5f}, // 17.1 m of rise over a 13 m deck
        {{10, 1, 20, 0}, 1.5f},
        {{10, -5, 3, 0}, 0.5f}, // built as no block: a deck of one metre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters[2]);
        // A new capture per case, opened before the build, ties the warning to that build.
        LogCapture log;
        Build(c.parameters);
        EXPECT_FLOAT_EQ(ramp->_targetAngle, 90.0f);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "90 degrees at most"));
        ramp->PlayAnimations(true);
        // A full 90 degrees takes 90 / 0.875, so 103 frames, well within the limit of 2000.
        ASSERT_GE(FramesUntilStep(4), 0);
        EXPECT_FLOAT_EQ(PivotAngle(), -90.0f);
        EXPECT_NEAR(FarEndHeight(), c.farEnd, 1e-3f);
        ASSERT_GE(FramesUntilStep(8), 0);
        ASSERT_GE(FramesUntilStep(1), 0); // the whole cycle, and on
        EXPECT_EQ(Pivot()->localRotation, Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
        ramp->StopAnimations();
    }
    // The counterpart: an ordinary ramp, whose rise is shorter than its deck, must be built
    // without the warning.
    LogCapture log;
    Build({10, 12, 3, 0});
    EXPECT_FALSE(log.Contains("at most"));
}

TEST_F(RampaTest, BlockLengthAndLevelsFollowTheLayoutUntilTheUserSetsThem)
{
    struct Case {
        std::vector<std::int32_t> stored;
        float blockLength;
        float rackLevels;
        int tableLength;
        int levels;
        std::vector<std::int32_t> written;
    };
    // After the fixture's build the memories hold 12 m and 3 levels.
    const Case cases[] = {
        {{10, 12, 3, 0}, 15.0f, 5.0f, 16, 5, {10, 15, 5, 0}}, // both followed
        {{10, 15, 5, 0}, 15.0f, 4.0f, 16, 4, {10, 15, 4, 0}}, // still followed
        {{10, 9, 7, 0}, 12.0f, 2.0f, 10, 7, {10, 9, 7, 0}},   // the user's own values are kept
        {{10, 0, 6, 0}, 14.0f, 4.0f, 15, 4, {10, 14, 4, 0}},  // a new ramp takes both
    };
    // The cases build on each other, as each rebuild remembers its layout. In the second, 15 and 5
    // are what the first one left, so the levels go on to 4. In the third, 9 and 7 match neither
    // 15 nor 4 and stay. In the last, a length of 0 marks a new ramp, and even the stored 6 levels
    // give way to the layout's 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.stored));
        *ramp->ItemParameters() = c.stored;
        Rebuild(c.blockLength, c.rackLevels);
        EXPECT_EQ(ramp->_tableLength, c.tableLength);
        EXPECT_EQ(ramp->_levels, c.levels);
        EXPECT_EQ(*ramp->ItemParameters(), c.written);
    }
}

TEST_F(RampaTest, RebuiltYawedTheLocalPosesAreThoseOfTheUnrotatedRamp)
{
    const Quaternion yaw = Math::AngleAxis(37.0f, Vector3(0.0f, 1.0f, 0.0f));
    // The ramp is moved as well as turned, so that a mix-up of world and local coordinates shows
    // in the position too.
    ramp->transform()->localPosition = Vector3(20.0f, 0.0f, -8.0f);
    ramp->transform()->SetRotation(yaw);
    Build({10, 0, 0, 0});
    EXPECT_NEAR(glm::dot(ramp->transform()->rotation(), yaw), 1.0f, 1e-6f);
    EXPECT_EQ(Carriage()->localPosition, Vector3(-5.0f, 0.0f, 0.0f));
    EXPECT_EQ(Pivot()->localPosition, Vector3(0.0f, 0.0f, -6.0f));
    // Near rather than equal: with a yaw in play, the offset under the pivot may carry rounding
    // that the unrotated ramp does not have.
    EXPECT_NEAR(glm::distance(Deck()->localPosition, Vector3(0.0f, 0.0f, 6.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(Deck()->localRotation, Quaternion(1.0f, 0.0f, 0.0f, 0.0f)), 1.0f, 1e-6f);
    EXPECT_EQ(Named(ramp->gameObject(), "Rail2").at(0)->localPosition, Vector3(0.0f, 0.0f, 1.5f));
    EXPECT_EQ(Named(Carriage()->gameObject(), "torreBase").at(0)->localPosition, Vector3(0.0f, 0.0f, 1.5f));
    const std::vector<Transform*> tiles = Named(Deck()->gameObject(), "mesaTile");
    ASSERT_EQ(tiles.size(), 12u);
    EXPECT_NEAR(tiles.back()->localPosition.z, 5.5f, 1e-5f);
    // Yawed, the deck still tilts about its own x axis: the far end rises.
    ramp->PlayAnimations(true);
    ASSERT_GE(FramesUntilStep(4), 0);
    // The same height as for the unrotated ramp. Had the tilt been about the world's x axis, the
    // yaw would change it.
    EXPECT_NEAR(FarEndHeight(), 12.5f * 3.8f / 13.0f, 1e-3f);
}

TEST_F(RampaTest, HostileValuesAreBuiltCappedWithoutANegativeScaleAndKeptAsStored)
{
    constexpr std::int32_t kHuge = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::vector<std::int32_t> parameters;
        int displacement;
        int blockLength;
        int levels;
    };
    // Working values are held to 0..2000 for the displacement, 0..200 for the block length and
    // 1..20 for the levels. The third case shows that 0 levels beside a set length mean one level,
    // not the layout's 3.
    const Case cases[] = {
        {{kHuge, kHuge, kHuge, kHuge}, 2000, 200, 20},
        {{-5, -5, -5, -5}, 0, 0, 1},
        {{10, 12, 0, 0}, 10, 12, 1},
        {{10}, 10, 12, 3}, // short: padded before p3 is read, both follow the layout
        {{}, 0, 12, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.parameters));
        LogCapture log;
        Build(c.parameters);
        EXPECT_EQ(ramp->_displacement, c.displacement);
        EXPECT_EQ(ramp->_blockLength, c.blockLength);
        EXPECT_EQ(ramp->_levels, c.levels);
        ASSERT_EQ(ramp->ItemParameters()->size(), 4u);
        // The full lists each hold at least one value out of range, so a warning is due and the
        // list must come back unchanged. The short ones are padded and filled in, so they are not
        // compared.
        if (c.parameters.size() == 4) {
            EXPECT_EQ(*ramp->ItemParameters(), c.parameters);
            EXPECT_TRUE(log.Contains(LogLevel::Warning, "stored value is kept"));
        }
        EXPECT_EQ(Named(Deck()->gameObject(), "mesaTile").size(), static_cast<std::size_t>(c.blockLength));
        // Levels are never below 1 here, so the difference cannot go negative and wrap in the
        // cast.
        EXPECT_EQ(Named(Carriage()->gameObject(), "torreModulo").size(), static_cast<std::size_t>(c.levels - 1));
        EXPECT_GE(ramp->_targetAngle, 0.0f);
        EXPECT_LE(ramp->_targetAngle, 90.0f);
        ramp->CoversVisibility(Visibility::VISIBLE);
        // Exactly 1 hides the cover. The huge value and -5 in the fourth place do not, nor does
        // the padded entry of a short list.
        EXPECT_TRUE(ramp->cover->GetComponent<Renderer>()->enabled());
        // A negative scale on one axis would mirror a part and turn its faces inside out, so the
        // whole tree is searched.
        for (Transform* t : ramp->gameObject()->GetComponentsInChildren<Transform>())
            for (int i = 0; i < 3; ++i)
                EXPECT_GE(t->localScale[i], 0.0f) << t->gameObject()->name;
        for (BoxCollider* box : ramp->gameObject()->GetComponentsInChildren<BoxCollider>())
            for (int i = 0; i < 3; ++i)
                EXPECT_GE(box->size[i], 0.0f);
    }
}

TEST_F(RampaTest, ParameterThreeHidesTheCoverInEveryVisibility)
{
    // Held to check that VISIBLE restores this same material object after the transparent one.
    const std::shared_ptr<Material> own = ramp->cover->GetComponent<Renderer>()->sharedMaterial();
    ramp->CoversVisibility(Visibility::TRANSPARENT);
    EXPECT_EQ(ramp->cover->GetComponent<Renderer>()->sharedMaterial(), ramp->transparentMaterial);
    ramp->CoversVisibility(Visibility::VISIBLE);
    EXPECT_EQ(ramp->cover->GetComponent<Renderer>()->sharedMaterial(), own);
    Build({10, 12, 3, 1});
    for (Visibility v : {Visibility::VISIBLE, Visibility::TRANSPARENT, Visibility::INVISIBLE}) {
        // With the parameter at 1 the requested visibility makes no difference to the cover's
        // renderer.
        ramp->CoversVisibility(v);
        EXPECT_FALSE(ramp->cover->GetComponent<Renderer>()->enabled());
    }
    // The cover's own volume stays: the ramp is still picked by it.
    EXPECT_EQ(PickedFromAbove(-5.0f, 0.0f), ramp->cover.get());
}

TEST_F(RampaTest, ThePrintLeavesOutTheTowerTopAndFillsTheCover)
{
    // Checked before the hooks as well, so a part that is open by itself is not put down to the
    // print solid.
    ExpectEachPrintedSolidClosed(ramp->gameObject());
    std::vector<Ref<GameObject>> ignored;
    SceneContext scene = Editor(12.0f);
    scene.objectsToIgnoreList = &ignored;
    ramp->ModifyGeometryForPrint(scene);
    ASSERT_EQ(ignored.size(), 1u);
    // The ignored object is the very tower top recorded by the build, not just one of the same
    // name.
    EXPECT_EQ(ignored[0].get(), ramp->objectsToHideFromPrint[0].get());
    GameObject* solid = ramp->printCube.get();
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->transform()->parent(), ramp->cover->transform());
    EXPECT_EQ(solid->transform()->localPosition, Item_Info_Rampa::kPrintCubePosition);
    // Without a collider the solid cannot get in the way of picking while it exists.
    EXPECT_EQ(solid->GetComponent<Collider>(), nullptr);
    // On the deck, as long as it: the cover's y runs along the deck, z up.
    const Bounds b = solid->GetComponent<Renderer>()->bounds();
    EXPECT_NEAR(b.size().x, 3.0f, 1e-4f);
    EXPECT_NEAR(b.size().z, 13.0f, 1e-4f);
    // The solid's underside is half its height below its centre: 1.684 - 0.95 = 0.734.
    EXPECT_NEAR(b.min().y, 1.684f - 0.95f, 1e-4f);
    ExpectEachPrintedSolidClosed(ramp->gameObject());
    ramp->ResetGeometryToNormal();
    EXPECT_EQ(ramp->printCube.get(), nullptr);
    Frame(kFrame);
    // The reference is dropped by the reset itself; the cover is checked for leftover children a
    // frame later.
    EXPECT_EQ(ramp->cover->transform()->childCount(), 0);
}
