/*
 * Checks the geometry the three hall cranes build from four whole numbers: stack levels, span,
 * block length and a flag that gives the hung crane two grippers. Shared sizes are tested on all
 * kinds through the base class, then the bridge and rails that differ per kind. The rest covers
 * how parameters are treated: following the layout's block length, widening short stored lists,
 * capping extreme values and leaving out pieces without length. Parts are found by name under the
 * bridge, gripper or building container, so renaming a model part affects these tests.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layers.h"
#include "equipment/halls/Item_Info_Grua_Biapoyada.h"
#include "equipment/halls/Item_Info_Grua_Colgada.h"
#include "equipment/halls/Item_Info_Grua_Monoviga.h"
#include "tests/equipment/halls/HallFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class CraneStructureTest : public HallFixture {
protected:
    static std::vector<float> Zs(const std::vector<Transform*>& parts)
    {
        std::vector<float> zs;
        for (const Transform* t : parts)
            zs.push_back(t->localPosition.z);
        return zs;
    }
    // Compares by index, so the expected values must be in the order the parts are found, not
    // sorted by z.
    static void ExpectZs(const std::vector<Transform*>& parts, const std::vector<float>& zs)
    {
        ASSERT_EQ(parts.size(), zs.size());
        for (std::size_t i = 0; i < zs.size(); ++i)
            EXPECT_NEAR(parts[i]->localPosition.z, zs[i], 1e-5f) << "part " << i;
    }
    static Transform* Horizontal(const Item_Info_Grua* c) { return c->_movingPartsHorizontalContainer->transform(); }
    static Transform* Vertical(const Item_Info_Grua* c) { return c->_movingPartsVerticalContainer->transform(); }
    static Transform* Building(const Item_Info_Grua* c) { return c->_building->transform(); }
};

struct Kind {
    const char* name;
    GameObject* (*build)(Transform*);
};
const Kind kKinds[] = {{"double-supported", BuildGruaBiapoyadaModel},
                       {"single-girder", BuildGruaMonovigaModel},
                       {"hung", BuildGruaColgadaModel}};

} // namespace

TEST_F(CraneStructureTest, EveryKindSizesItsBridgeGripperAndHallFromItsParameters)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Item_Info_Grua* c = Place<Item_Info_Grua>(kind.build, {2, 20, 12, 0});
        // Height is 4.0 plus 1.2 per stack level: 4.0 + 2 * 1.2 = 6.4.
        EXPECT_FLOAT_EQ(c->craneHeight(), 6.4f);
        // The bridge is 2 longer than the block and the gripper 2 shorter: 14 and 10 for a block
        // of 12.
        EXPECT_EQ(c->craneLength(), 14.0f);
        EXPECT_EQ(c->clipLength(), 10.0f);
        // The hall adds 3.55 to the span, 1 to the bridge's length and 1 to the crane's height.
        EXPECT_FLOAT_EQ(c->buildingWidth(), 23.55f);
        EXPECT_EQ(c->buildingLength(), 15.0f);
        EXPECT_FLOAT_EQ(c->ceilingHeight(), 7.4f);
        // The gripper: two end pieces and seven tiles from -3 to 3.
        ExpectZs(Named(Vertical(c), "pinzaEsquina"), {-3.5f, 3.5f});
        // Seven tiles of 1 m and two end pieces of 1.5 m make up the gripper's 10 m.
        ExpectZs(Named(Vertical(c), "pinzaTile"), {-3, -2, -1, 0, 1, 2, 3});
        for (const Transform* t : Named(Vertical(c), "pinzaTile"))
            EXPECT_FLOAT_EQ(t->localPosition.y, 6.4f);
        // The hall: roof at 7.4 and one intermediate column per side along x.
        EXPECT_FLOAT_EQ(c->shell().roofContainer->transform()->localPosition.y, 7.4f);
        EXPECT_EQ(c->shell().roofContainer->transform()->parent(), Building(c));
        EXPECT_EQ(Named(Building(c), "bottomColumn").size(), 1u);
        EXPECT_EQ(Named(Building(c), "topColumn").size(), 1u);
        EXPECT_EQ(Named(Building(c), "leftColumn").size(), 0u);
        // Half the span plus 1.625 gives 11.625, which is also half the rails' length of 23.25, so
        // the rails end at the centres of the corner columns.
        EXPECT_NEAR(Named(Building(c), "BottomLeftColumn")[0]->localPosition.x, -(10.0f + 1.625f), 1e-5f);
        EXPECT_NEAR(Named(Building(c), "topRightColumn")[0]->localPosition.z, 7.0f + 0.35f, 1e-5f);
        // The bridge at rest on the pick side, its own volume never switched.
        EXPECT_EQ(Horizontal(c)->localPosition, Vector3(-10.0f, 0.0f, 0.0f));
        const BoxCollider* bridge = Horizontal(c)->GetComponent<BoxCollider>();
        ASSERT_NE(bridge, nullptr);
        // As long as the bridge, 14. With a height of 2 and its centre at 5.4, the volume's top is
        // level with the crane height of 6.4.
        EXPECT_EQ(bridge->size, Vector3(2.5f, 2.0f, 14.0f));
        EXPECT_FLOAT_EQ(bridge->center.y, 5.4f);
        // Hiding the covers switches off the collider on the root, but the bridge must keep its
        // own so that the crane can still be picked.
        c->CoversVisibility(Visibility::INVISIBLE);
        EXPECT_TRUE(bridge->enabled());
        EXPECT_FALSE(c->GetComponent<BoxCollider>()->enabled());
        // The ghost block under the root, hidden.
        ASSERT_NE(c->_movingBlock.get(), nullptr);
        EXPECT_FALSE(c->_movingBlock->activeSelf());
        // The block's length comes from the third parameter; its width and height do not depend on
        // the parameters varied here.
        EXPECT_EQ(c->_movingBlock->transform()->localScale, Vector3(2.4f, 1.2f, 12.0f));
        // Vector3 is compared exactly, so the literal carries the rounding of the float sum.
        EXPECT_EQ(c->_movingBlock->transform()->localPosition, Vector3(0.0f, 1.4000001f, 0.0f));
        for (const Transform* t : c->gameObject()->GetComponentsInChildren<Transform>())
            EXPECT_EQ(t->gameObject()->layer, Layers::NameToLayer("Item")) << t->gameObject()->name;
    }
}

TEST_F(CraneStructureTest, EachKindLaysItsOwnBridgeAndRails)
{
    auto* bi = Place<Item_Info_Grua_Biapoyada>(BuildGruaBiapoyadaModel, {2, 20, 12, 0});
    ExpectZs(Named(Horizontal(bi), "gruaEsquina"), {-3.0f, 3.0f});
    ASSERT_EQ(Named(Horizontal(bi), "gruaTile").size(), 1u);
    // One tile is stretched along its local y to fill the gap between the end pieces: 12 - 6 = 6,
    // from z -3 to 3.
    EXPECT_EQ(Named(Horizontal(bi), "gruaTile")[0]->localScale, Vector3(1.0f, 6.0f, 1.0f));
    EXPECT_EQ(Named(Horizontal(bi), "gruaArmario").size(), 1u);
    // The rails run 0.1 outside the bridge's half length of 7.
    ExpectZs(Named(Building(bi), "Rail"), {-7.1f, 7.1f});
    for (const Transform* rail : Named(Building(bi), "Rail")) {
        EXPECT_FLOAT_EQ(rail->localPosition.y, 6.0f);
        EXPECT_EQ(rail->localScale, Vector3(23.25f, 0.2f, 0.2f));
    }

    auto* mono = Place<Item_Info_Grua_Monoviga>(BuildGruaMonovigaModel, {2, 20, 12, 0});
    // Here the piece on the positive side is built first, unlike the other two kinds.
    ExpectZs(Named(Horizontal(mono), "gruaEsquina"), {7.1f, -7.1f});
    // The girder is a child found by index. Its length runs from half the bridge inward: 7 -
    // 1.8405 + 0.1 = 5.2595.
    for (const Transform* end : Named(Horizontal(mono), "gruaEsquina"))
        EXPECT_NEAR(end->GetChild(Item_Info_Grua_Monoviga::kGirderChild)->localScale.z, 7.0f - 1.8405f + 0.1f, 1e-5f);
    EXPECT_TRUE(Named(Horizontal(mono), "gruaTile").empty());
    for (const Transform* rail : Named(Building(mono), "Rail"))
        EXPECT_FLOAT_EQ(rail->localPosition.y, 6.25f);

    auto* hung = Place<Item_Info_Grua_Colgada>(BuildGruaColgadaModel, {2, 20, 12, 0});
    EXPECT_FALSE(hung->doubleCrane());
    ExpectZs(Named(Horizontal(hung), "gruaEsquina"), {-3.0f, 3.0f});
    // Just outside the end pieces at 3, by 0.085.
    ExpectZs(Named(Building(hung), "Cube"), {-3.085f, 3.085f});
    for (const Transform* rail : Named(Building(hung), "Cube")) {
        EXPECT_FLOAT_EQ(rail->localPosition.y, 6.4f - 0.17f);
        EXPECT_EQ(rail->localScale, Vector3(23.25f, 0.1f, 0.1f));
    }
}

TEST_F(CraneStructureTest, TheHungCraneCarriesTwoGrippersWithAGapThatFollowsTheGrippersLength)
{
    struct Case {
        int p2;
        float g;
        std::vector<float> ends;
        std::vector<float> tiles;
    };
    // The gap depends on whether the gripper's length K, the block length less 2, is even. K 10
    // leaves 5 - 1 = 4 m per gripper: two 1.5 m ends and one tile. K 11 leaves 5.5 - 0.5 = 5 m:
    // two ends and two tiles. Either way the tiles come out whole.
    const Case cases[] = {
        {12, 1.0f, {-2.5f, -3.5f, 3.5f, 2.5f}, {-3.0f, 3.0f}},
        // K 11: the float remainder by 2 is 1.
        {13, 0.5f, {-3.0f, -3.0f, 3.0f, 3.0f}, {-3.5f, -2.5f, 2.5f, 3.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p2);
        auto* hung = Place<Item_Info_Grua_Colgada>(BuildGruaColgadaModel, {2, 20, c.p2, 1});
        EXPECT_TRUE(hung->doubleCrane());
        EXPECT_EQ(hung->gap(), c.g);
        std::vector<Transform*> ends;
        // This order matches the ends column of the table: both ends of the first gripper's
        // bridge, then both of the second.
        for (const char* name : {"GruaInicio1", "GruaFin1", "GruaInicio2", "GruaFin2"}) {
            ASSERT_EQ(Named(Horizontal(hung), name).size(), 1u) << name;
            ends.push_back(Named(Horizontal(hung), name)[0]);
        }
        ExpectZs(ends, c.ends);
        ExpectZs(Named(Vertical(hung), "pinzaTile"), c.tiles);
        const float K = hung->clipLength(), g = c.g;
        // For K 10 and a gap of 1 this gives -3.5, -2.5, 2.5 and 3.5.
        ExpectZs(Named(Vertical(hung), "pinzaEsquina"), {1.5f - K / 2, -1.5f - g, g + 1.5f, K / 2 - 1.5f});
        // Each rail is offset by 0.085 from the end piece it belongs to; for K 10 the first is at
        // 2.5 - 5 - 0.085 = -2.585.
        ExpectZs({Named(Building(hung), "rail1")[0], Named(Building(hung), "rail2")[0], Named(Building(hung), "rail3")[0],
                  Named(Building(hung), "rail4")[0]},
                 {2.5f - K / 2 - 0.085f, -2.5f - g + 0.085f, g + 2.5f - 0.085f, K / 2 - 2.5f + 0.085f});
    }
}

TEST_F(CraneStructureTest, TheBlockLengthFollowsTheLayoutUnlessTheUserSetItsOwn)
{
    // 12 is the layout's length when this crane is placed, so it counts as following; the 10 of
    // the next one counts as its own.
    auto* following = Place<Item_Info_Grua_Biapoyada>(BuildGruaBiapoyadaModel, {2, 20, 12, 0});
    auto* own = Place<Item_Info_Grua_Biapoyada>(BuildGruaBiapoyadaModel, {2, 20, 10, 0});
    editor.blockLength = 15.0f;
    following->Rebuild(editor.Context());
    own->Rebuild(editor.Context());
    // Following also rewrites the stored parameter, so later reads see 15, and the bridge becomes
    // 15 + 2 = 17.
    EXPECT_EQ((*following->ItemParameters())[2], 15);
    EXPECT_EQ(following->craneLength(), 17.0f);
    EXPECT_EQ((*own->ItemParameters())[2], 10);
    EXPECT_EQ(own->blockLength(), 10.0f);
}

TEST_F(CraneStructureTest, TheHungCraneWorksInWholeMetres)
{
    // A fractional layout length. The cranes below store 0 as their block length, so they take
    // this value.
    editor.blockLength = 12.5f;
    auto* editorCrane = Place<Item_Info_Grua_Colgada>(BuildGruaColgadaModel, {2, 20, 0, 0});
    EXPECT_EQ(editorCrane->blockLength(), 12.5f);
    // The bridge uses the whole part, 12 + 2 = 14, and the hall adds 1 to that, while the gripper
    // keeps the fraction: 12.5 - 2 = 10.5.
    EXPECT_EQ(editorCrane->craneLength(), 14.0f);
    EXPECT_EQ(editorCrane->buildingLength(), 15.0f);
    EXPECT_EQ(editorCrane->clipLength(), 10.5f);
    FakeItemScene viewer(ItemScene::Kind::VIEWER, 12.5f, 3.0f, Visibility::VISIBLE);
    auto* viewerCrane = Place<Item_Info_Grua_Colgada>(BuildGruaColgadaModel, {2, 20, 0, 0});
    Give(viewerCrane, {2, 20, 0, 0}, &viewer);
    // In the viewer the block length itself is whole, unlike the 12.5 in the editor.
    EXPECT_EQ(viewerCrane->blockLength(), 12.0f);
}

TEST_F(CraneStructureTest, StoredHungCranesOfFewerThanFourValuesAreWidenedWithZeros)
{
    struct Case {
        std::vector<std::int32_t> stored;
        std::vector<std::int32_t> loaded;
        // Whether loading warns. A list that lacks just the fourth value is widened silently; the
        // shorter ones are reported.
        bool logged;
    };
    // A missing block length is 0 and so takes the layout's 12.
    const Case cases[] = {{{2, 20, 12}, {2, 20, 12, 0}, false}, {{5}, {5, 0, 12, 0}, true}, {{}, {0, 0, 12, 0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.size());
        // Placed with two grippers first, so the check further down shows that the added 0 really
        // switches the crane back to one.
        auto* hung = Place<Item_Info_Grua_Colgada>(BuildGruaColgadaModel, {2, 20, 12, 1});
        LogCapture log;
        // Loading gets its own copy of the list, so widening it in place cannot change the case
        // table.
        EXPECT_NO_THROW(hung->SetValues("Crane", "", std::make_shared<std::vector<std::int32_t>>(c.stored), nullptr));
        EXPECT_EQ(*hung->ItemParameters(), c.loaded);
        EXPECT_FALSE(hung->doubleCrane());
        EXPECT_EQ((*hung->ItemParameterNames())[3], ItemText("vesk_doubleHungCrane"));
        // The warning has to name the item by its GUID, so that a message from some other item
        // does not count.
        EXPECT_EQ(log.Contains(LogLevel::Warning, hung->ItemGUID()), c.logged);
    }
}

TEST_F(CraneStructureTest, PiecesOfNoLengthAreNotBuilt)
{
    // Up to a block length of 6 the double-supported ends span the bridge.
    for (int bl : {6, 4, 1}) {
        // The stretched tile would be the block length less 6, which is 0 for 6 and negative for 4
        // and 1.
        auto* bi = Place<Item_Info_Grua_Biapoyada>(BuildGruaBiapoyadaModel, {2, 20, bl, 0});
        EXPECT_TRUE(Named(Horizontal(bi), "gruaTile").empty()) << bl;
    }
    // The first length that leaves room for a tile, 7 - 6 = 1.
    auto* seven = Place<Item_Info_Grua_Biapoyada>(BuildGruaBiapoyadaModel, {2, 20, 7, 0});
    EXPECT_EQ(Named(Horizontal(seven), "gruaTile").size(), 1u);
    // The single-girder girders go below 1.49 m.
    auto* mono = Place<Item_Info_Grua_Monoviga>(BuildGruaMonovigaModel, {2, 20, 1, 0});
    // The bridge is 1 + 2 = 3 long, so the girder would measure 1.5 - 1.8405 + 0.1, below zero. As
    // the girder is the last child, leaving it out makes the child count equal to its index.
    for (const Transform* end : Named(Horizontal(mono), "gruaEsquina"))
        EXPECT_EQ(end->childCount(), Item_Info_Grua_Monoviga::kGirderChild);
}

TEST_F(CraneStructureTest, OutOfRangeParametersBuildWithinTheCapsAndNeverInsideOut)
{
    LogCapture log;
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        // One set lies below zero and one far above the caps, so both ends of the clamping are
        // covered for the three kinds.
        for (const std::vector<std::int32_t>& p : {std::vector<std::int32_t>{-3, -20, -12, 0},
                                                   std::vector<std::int32_t>{99, 90000, 9999, 0}}) {
            Item_Info_Grua* c = Place<Item_Info_Grua>(kind.build, p);
            // The cap is 20 stack levels: 4.0 + 1.2 * 20 = 28, plus a little for float rounding.
            EXPECT_LE(c->craneHeight(), 4.0f + 1.2f * 20 + 1e-4f);
            EXPECT_LE(c->displacement(), 2000);
            EXPECT_LE(c->blockLength(), 200.0f);
            // A negative scale on an axis mirrors the mesh and turns its faces inward, hence the
            // check on all three axes of each part.
            for (const Transform* t : c->gameObject()->GetComponentsInChildren<Transform>())
                for (int i = 0; i < 3; ++i)
                    EXPECT_GE(t->localScale[i], 0.0f) << t->gameObject()->name;
            for (const BoxCollider* box : c->gameObject()->GetComponentsInChildren<BoxCollider>())
                EXPECT_GE(std::min({box->size.x, box->size.y, box->size.z}), 0.0f);
        }
    }
    // One capture spans the whole loop, so this asks that the warnings appeared at least once, not
    // once per kind.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "span"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "stack levels"));
}

TEST_F(CraneStructureTest, HiddenCoversLeaveTheBridgePickable)
{
    auto* c = Place<Item_Info_Grua_Biapoyada>(BuildGruaBiapoyadaModel, {2, 20, 12, 0});
    c->CoversVisibility(Visibility::INVISIBLE);
    for (const Ref<GameObject>& cover : c->covers())
        EXPECT_FALSE(cover->GetComponent<Renderer>()->enabled()) << cover->name;
    // Rails are not covers and stay visible when the roof and columns are hidden.
    for (const Transform* rail : Named(Building(c), "Rail"))
        EXPECT_TRUE(rail->GetComponent<Renderer>()->enabled());
    RaycastHit hit;
    // The ray drops from y 50 at x -10, where the bridge rests. With the hall's own collider off,
    // the first thing it meets must be the bridge.
    ASSERT_TRUE(Physics::Raycast(Ray(Vector3(-10.0f, 50.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f)), hit));
    EXPECT_EQ(hit.collider->gameObject(), c->_movingPartsHorizontalContainer.get());
    c->CoversVisibility(Visibility::TRANSPARENT);
    // Transparency is done by swapping in the shared transparent material, and it brings the
    // collider on the root back.
    EXPECT_EQ(c->covers().front()->GetComponent<Renderer>()->sharedMaterial(), c->transparentMaterial);
    EXPECT_TRUE(c->GetComponent<BoxCollider>()->enabled());
}
