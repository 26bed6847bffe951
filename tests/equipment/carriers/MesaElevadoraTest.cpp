/*
 * Exercises the lift table: a carriage with two tower stacks travels along x on rails, and a deck
 * rises by 1.9 m for each level above the first. SetUp builds it with length and levels at zero,
 * so that both come from the layout as 12 m and 3 levels. The tests cover the geometry, the
 * eight-step animation cycle, which stored values follow the layout, which parameter hides the
 * cover, and the print. Those on following values depend on what the preceding build remembered,
 * so the order of their cases matters.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"
#include "equipment/carriers/CarrierItemModels.h"
#include "equipment/carriers/Item_Info_Mesa_Elevadora.h"
#include "tests/equipment/carriers/CarrierFixture.h"

#include <limits>

namespace {

constexpr float kFrame = 0.25f;

class MesaElevadoraTest : public CarrierFixture {
protected:
    void SetUp() override
    {
        CarrierFixture::SetUp();
        lift = Place<Item_Info_Mesa_Elevadora>(BuildMesaElevadoraModel);
        // Here the list holds displacement, block length, levels and the hide-cover switch, though
        // the switch is found by its label and not by its place.
        Build({10, 0, 0, 0});
    }
    void Build(std::vector<std::int32_t> parameters, float rackLevels = 3.0f,
               SceneContext::Kind kind = SceneContext::Kind::EDITOR)
    {
        Give(lift, std::move(parameters));
        Rebuild(rackLevels, kind);
    }
    // Rebuilds with the parameters as they stand, for tests that change one stored value
    // themselves and watch what the layout does to it.
    void Rebuild(float rackLevels, SceneContext::Kind kind = SceneContext::Kind::EDITOR)
    {
        SceneContext scene = Editor(12.0f);
        scene.kind = kind;
        scene.rackLevels = rackLevels;
        lift->Rebuild(scene);
        Frame(kFrame);
    }
    Transform* Carriage() { return lift->_movingPartsHorizontalContainer->transform(); }
    Transform* Deck() { return lift->_movingPartsVerticalContainer->transform(); }
    // Local heights of the carriage's parts of that name, in the order Named lists them: the
    // modules of one stack come in rising order.
    std::vector<float> Heights(const char* name)
    {
        std::vector<float> out;
        for (Transform* t : Named(Carriage()->gameObject(), name))
            out.push_back(t->localPosition.y);
        return out;
    }

    Item_Info_Mesa_Elevadora* lift = nullptr;
};

} // namespace

TEST_F(MesaElevadoraTest, DeckTowersAndRailsFollowTheSpanBlockLengthAndLevels)
{
    EXPECT_EQ(lift->_tableLength, 13);
    EXPECT_EQ(lift->_levels, 3);
    EXPECT_EQ((*lift->ItemParameters())[1], 12);
    EXPECT_EQ((*lift->ItemParameters())[2], 3);
    EXPECT_EQ(Named(lift->gameObject(), "Rail1").at(0)->localPosition, Vector3(0.0f, 0.0f, -3.9f));
    EXPECT_EQ(Named(lift->gameObject(), "Rail2").at(0)->localScale, Vector3(13.0f, 0.2f, 0.2f));
    // Two stacks: a base, modules at 2.7 and 4.6, a top at 6.5.
    EXPECT_EQ(Heights("torreBase"), (std::vector<float>{0.0f, 0.0f}));
    // Each stack has one module fewer than levels, 1.9 m apart, so two stacks of three levels have
    // 2 x 2 = 4. The top follows at 2.7 + 2 x 1.9 = 6.5.
    const std::vector<float> modules = Heights("torreModulo");
    ASSERT_EQ(modules.size(), 4u);
    EXPECT_FLOAT_EQ(modules[0], 2.7f);
    EXPECT_FLOAT_EQ(modules[1], 4.6f);
    const std::vector<float> tops = Heights("torreTope");
    ASSERT_EQ(tops.size(), 2u);
    EXPECT_FLOAT_EQ(tops[0], 6.5f);
    // These are the two tower tops, which the print later leaves out.
    EXPECT_EQ(lift->objectsToHideFromPrint.size(), 2u);
    EXPECT_EQ(Named(Deck()->gameObject(), "mesaTile").size(), 12u);
    EXPECT_EQ(Named(Deck()->gameObject(), "barandillaTile").size(), 12u);
    EXPECT_EQ(Named(Deck()->gameObject(), "vigaEntreTorres").size(), 2u);
    EXPECT_EQ(Carriage()->localPosition, Vector3(-5.0f, 0.0f, 0.0f));
    // Only the parts' own volumes are picked.
    EXPECT_FALSE(lift->GetComponent<BoxCollider>()->enabled());
    EXPECT_EQ(PickedFromAbove(-5.0f, 0.0f), lift->cover.get());
    // At z = 6 the ray is still over the 13 m deck, which ends at 6.5.
    EXPECT_EQ(PickedFromAbove(-5.0f, 6.0f), lift->cover.get());
    lift->CoversVisibility(Visibility::INVISIBLE); // the hidden cover's volume stays
    EXPECT_EQ(PickedFromAbove(-5.0f, 0.0f), lift->cover.get());
    // The viewer's rails reach 2 m further at each end.
    Rebuild(3.0f, SceneContext::Kind::VIEWER);
    // The editor's 13 m plus 2 m at both ends: 13 + 2 x 2 = 17.
    EXPECT_EQ(Named(lift->gameObject(), "Rail1").at(0)->localScale, Vector3(17.0f, 0.2f, 0.2f));
}

TEST_F(MesaElevadoraTest, TheEightStepsDriveLiftLowerAndDriveBack)
{
    lift->PlayAnimations(true);
    // The drive out takes as long as the cart's, 10 m at 1.25 m a frame, and the 10 frames after
    // it are the wait.
    Frames(8, kFrame);
    EXPECT_EQ(lift->animationStep(), 2);
    EXPECT_TRUE(lift->bloqueAnimations->activeSelf());
    Frames(10, kFrame);
    EXPECT_EQ(lift->animationStep(), 3);
    // 2.5 m/s up to 3.8 m: past it on the seventh frame.
    Frames(6, kFrame);
    EXPECT_FLOAT_EQ(Deck()->localPosition.y, 3.75f);
    Frame(kFrame);
    EXPECT_EQ(lift->animationStep(), 4);
    // Seven frames of 0.625 m would carry the deck to 4.375. It is set to the lift height instead,
    // 1.9 x (3 - 1) = 3.8, so exact equality holds.
    EXPECT_EQ(Deck()->localPosition, Vector3(0.0f, 3.8f, 0.0f));
    // The block rides 1.4 m above the deck's origin and so rises with it.
    EXPECT_NEAR(lift->bloqueAnimations->transform()->position().y, 3.8f + 1.4f, 1e-5f);
    // Three steps in one go: the wait at the top, seven frames down and the wait at the bottom,
    // which leaves the drive back as step 7.
    Frames(10 + 7 + 10, kFrame);
    EXPECT_EQ(lift->animationStep(), 7);
    EXPECT_EQ(Deck()->localPosition, Vector3(0.0f));
    Frames(8 + 10, kFrame);
    EXPECT_EQ(lift->animationStep(), 1);
    EXPECT_EQ(Carriage()->localPosition, Vector3(-5.0f, 0.0f, 0.0f));
    // Eighteen frames for the drive and its wait, then two of lifting. Stopping here finds both
    // the carriage and the deck away from home, so both have to be put back.
    Frames(20, kFrame);
    lift->StopAnimations();
    EXPECT_EQ(Deck()->localPosition, Vector3(0.0f));
    EXPECT_EQ(Carriage()->localPosition, Vector3(-5.0f, 0.0f, 0.0f));
    EXPECT_FALSE(lift->bloqueAnimations->activeSelf());
}

TEST_F(MesaElevadoraTest, OneLevelEndsTheLiftOnItsFirstFrame)
{
    // One level means a lift of 1.9 x 0 = 0 m. The lift step still exists and must end by itself
    // rather than wait for a height it already has.
    Build({10, 12, 1, 0});
    lift->PlayAnimations(true);
    Frames(8 + 10, kFrame);
    ASSERT_EQ(lift->animationStep(), 3);
    Frame(kFrame);
    EXPECT_EQ(lift->animationStep(), 4);
    EXPECT_EQ(Deck()->localPosition, Vector3(0.0f));
}

TEST_F(MesaElevadoraTest, LevelsFollowTheLayoutUntilTheUserSetsThem)
{
    struct Case {
        std::int32_t storedLevels;
        float rackLevels;
        int working;
        std::int32_t written;
    };
    // After the fixture's build the memories hold 12 m and 3 levels.
    const Case cases[] = {
        {3, 5.0f, 5, 5}, // followed
        {5, 4.0f, 4, 4}, // still followed
        {7, 2.0f, 7, 7}, // the user's own value is kept
    };
    // The cases share one lift and run in order, each leaving its rack levels as the remembered
    // layout value. The stored 3 equals the remembered 3 and becomes 5, the stored 5 equals that
    // and becomes 4, but 7 differs from 4 and is kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedLevels);
        (*lift->ItemParameters())[2] = c.storedLevels;
        Rebuild(c.rackLevels);
        EXPECT_EQ(lift->_levels, c.working);
        EXPECT_EQ((*lift->ItemParameters())[2], c.written);
    }
}

TEST_F(MesaElevadoraTest, TheHideParameterIsTheOneUnderTheLastHideCoversKey)
{
    struct Case {
        std::vector<ItemText> keys;
        std::vector<std::int32_t> parameters;
        bool hidden;
    };
    const ItemText hide("vesk_hideCovers"), none("");
    // The third case has the key at 0 and at 2: position 2 holds the 1 that hides, while position
    // 0 holds 10. The last two show the fallback to position 0, where 1 hides and the 10 of an
    // ordinary displacement does not.
    const Case cases[] = {
        {{none, none, none, hide}, {10, 12, 3, 1}, true},
        {{none, none, none, hide}, {10, 12, 3, 0}, false},
        {{hide, none, hide, none}, {10, 12, 1, 0}, true},
        {{none, none, none, none}, {1, 12, 3, 0}, true}, // no key: position 0
        {{none, none, none, none}, {10, 12, 3, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.parameters));
        lift->ItemParameterNames(std::make_shared<std::vector<ItemText>>(c.keys)); // the item model's keys
        Give(lift, c.parameters);
        Rebuild(3.0f);
        // Asking for VISIBLE leaves the parameter as the one reason for a cover that is switched
        // off.
        lift->CoversVisibility(Visibility::VISIBLE);
        EXPECT_EQ(lift->cover->GetComponent<Renderer>()->enabled(), !c.hidden);
    }
}

TEST_F(MesaElevadoraTest, HostileLevelsAreBuiltBetweenOneAndTheCapAndKeptAsStored)
{
    struct Case {
        std::vector<std::int32_t> parameters;
        int levels;
        int modules;
    };
    constexpr std::int32_t kHuge = std::numeric_limits<std::int32_t>::max();
    // Levels are built between 1 and 20, with 2 x (levels - 1) modules, so 38 at the cap. A 0
    // beside a block length already set is not filled in from the layout: it is built as 1 and
    // stays 0 in the list.
    const Case cases[] = {
        {{10, 12, kHuge, 0}, 20, 2 * 19},
        {{10, 12, -5, 0}, 1, 0},
        {{10, 12, 0, 0}, 1, 0},
        {{10}, 3, 4}, // short: padded, both follow the layout
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.parameters));
        Build(c.parameters);
        EXPECT_EQ(lift->_levels, c.levels);
        EXPECT_EQ(Named(Carriage()->gameObject(), "torreModulo").size(), static_cast<std::size_t>(c.modules));
        // With a full list the capped level count must not be written back over the stored one.
        if (c.parameters.size() == 4) {
            EXPECT_EQ((*lift->ItemParameters())[2], c.parameters[2]);
        }
        EXPECT_GE(lift->liftHeight(), 0.0f);
    }
}

TEST_F(MesaElevadoraTest, ThePrintLeavesOutTheTowerTopsAndFillsTheCover)
{
    std::vector<Ref<GameObject>> ignored;
    SceneContext scene = Editor(12.0f);
    scene.objectsToIgnoreList = &ignored;
    // Given the scene, the print hook also adds the tower tops to its ignore list, so one call
    // prepares both the omissions and the solid.
    lift->ModifyGeometryForPrint(scene);
    ASSERT_EQ(ignored.size(), 2u);
    for (const Ref<GameObject>& top : ignored)
        EXPECT_EQ(top->name, "torreTope");
    GameObject* solid = lift->printCube.get();
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->transform()->parent(), lift->cover->transform());
    const Bounds b = solid->GetComponent<Renderer>()->bounds();
    EXPECT_NEAR(b.size().z, 13.0f, 1e-4f);
    EXPECT_NEAR(b.min().y, 1.684f - 0.95f, 1e-4f);
    // Checked while the solid still exists, so that it is among the parts examined.
    ExpectEachPrintedSolidClosed(lift->gameObject());
    lift->ResetGeometryToNormal();
    EXPECT_EQ(lift->printCube.get(), nullptr);
}
