/*
 * Checks the block stacks a crane creates as child items: where they stand, what data they carry,
 * and when they enter and leave the item table. CreateChildObjects replaces the earlier stacks,
 * whereas a rebuild leaves them alone until it is called again. The scene context passed in
 * decides the outcome: the editor's registers the stacks, except for a ghost crane, and the
 * viewer's makes none. The table changes at once, while the tests let a frame pass before they
 * count children after a removal.
 */
#include "editor/items/ItemDictionary.h"
#include "equipment/halls/Item_Info_Grua_Biapoyada.h"
#include "equipment/halls/Item_Info_Grua_Colgada.h"
#include "equipment/halls/Item_Info_Grua_Monoviga.h"
#include "tests/equipment/halls/HallFixture.h"

#include <gtest/gtest.h>

namespace {

class CraneChildItemsTest : public HallFixture {
protected:
    // The crane's child items standing under it now.
    static std::vector<Item_Info*> Stacks(const Item_Info_Grua* crane)
    {
        std::vector<Item_Info*> out;
        const Transform* root = crane->transform();
        for (int i = 0; i < root->childCount(); ++i) {
            GameObject* child = root->GetChild(i)->gameObject();
            auto* info = child->GetComponent<Item_Info>();
            if (info && child->activeSelf())
                out.push_back(info);
        }
        return out;
    }
    // Keeps the order of the children, which the tests compare with positions listed from left to
    // right.
    static std::vector<float> Xs(const std::vector<Item_Info*>& stacks)
    {
        std::vector<float> xs;
        for (const Item_Info* s : stacks)
            xs.push_back(s->transform()->localPosition.x);
        return xs;
    }
};

} // namespace

TEST_F(CraneChildItemsTest, StacksStand2Point9MetresApartAcrossTheSpanSteppedInFloats)
{
    struct Case {
        int span;
        std::vector<float> xs;
    };
    // The first stack stands 2.9 in from the left end, at -span / 2 + 2.9, and the rest follow at
    // steps of 2.9 up to span / 2 - 3.5. Span 20 starts at -7.1 and stops after 4.5, because 7.4
    // exceeds 6.5. Span 7 has room for -0.6 alone, and span 6 would start at -0.1, already beyond
    // its limit of -0.5.
    const Case cases[] = {{6, {}},
                          {7, {-0.6f}},
                          {20, {-7.1f, -4.2f, -1.3f, 1.6f, 4.5f}},
                          // The fifth would stand at 5.5000005 > 5.5 in floats.
                          {18, {-6.1f, -3.2f, -0.3f, 2.6f}}};
    for (GameObject* (*build)(Transform*) : {BuildGruaBiapoyadaModel, BuildGruaMonovigaModel, BuildGruaColgadaModel})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.span);
            auto* crane = Place<Item_Info_Grua>(build, {2, c.span, 12, 0});
            crane->CreateChildObjects(editor.Context());
            const std::vector<Item_Info*> stacks = Stacks(crane);
            const std::vector<float> xs = Xs(stacks);
            // ASSERT, because the loop below indexes both lists by the same counter.
            ASSERT_EQ(xs.size(), c.xs.size());
            for (std::size_t i = 0; i < xs.size(); ++i)
                EXPECT_NEAR(xs[i], c.xs[i], 1e-4f);
            for (Item_Info* s : stacks) {
                EXPECT_EQ(s->ItemName(), "Bloque");
                // The literal is split before the a because a hex escape takes in all hex digits
                // that follow it, and a is one. The text is the same for the three kinds of crane.
                EXPECT_EQ(s->ItemDescription(), "Bloque en pabell\xC3\xB3n de gr\xC3\xBA" "a bi-apoyada");
                // The stack takes the crane's first and third values, 2 and 12; the span has no
                // place in a block's parameters.
                EXPECT_EQ(*s->ItemParameters(), (std::vector<std::int32_t>{2, 12, 0}));
                EXPECT_EQ(s->ItemParentGUID(), crane->ItemGUID());
                EXPECT_EQ(s->itemType, ::ItemType::BLOQUE);
                EXPECT_EQ(s->transform()->localPosition.y, 0.0f);
                EXPECT_EQ(s->transform()->localRotation, Quaternion(1, 0, 0, 0));
                // Looking up the stack's own GUID must lead back to this very object.
                EXPECT_EQ(editor.table.Get(s->ItemGUID()), s->gameObject());
            }
        }
}

TEST_F(CraneChildItemsTest, ASecondCallReplacesTheStacksAndARebuildLeavesThemWhereTheyStand)
{
    auto* crane = Place<Item_Info_Grua_Biapoyada>(BuildGruaBiapoyadaModel, {2, 20, 12, 0});
    crane->CreateChildObjects(editor.Context());
    // Place does not enter the crane in the table, so this count is made up of the stacks alone.
    const std::size_t afterFirst = editor.table.Count();
    const std::vector<Item_Info*> first = Stacks(crane);
    crane->CreateChildObjects(editor.Context());
    EXPECT_EQ(editor.table.Count(), afterFirst);
    // The old entries are gone right after the call, before a frame has passed. The GUIDs are read
    // from the old objects here for the same reason, ahead of the Frame below.
    for (Item_Info* old : first)
        EXPECT_EQ(editor.table.Get(old->ItemGUID()), nullptr);
    Frame();
    const std::vector<Item_Info*> second = Stacks(crane);
    ASSERT_EQ(second.size(), 5u);

    // A rebuild at a new span keeps them, where they were.
    Give(crane, {2, 30, 12, 0});
    Frame();
    const std::vector<Item_Info*> kept = Stacks(crane);
    // Compares pointers: the rebuild must keep the same objects, not make equal ones.
    EXPECT_EQ(kept, second);
    // -7.1 still belongs to the old span of 20. For span 30 the first stack stands at -15 + 2.9 =
    // -12.1, and nine fit up to 11.5.
    EXPECT_NEAR(kept.front()->transform()->localPosition.x, -7.1f, 1e-4f);
    // Until the edit is confirmed: then they are laid anew over the new span.
    crane->CreateChildObjects(editor.Context());
    Frame();
    EXPECT_EQ(Stacks(crane).size(), 9u);
    EXPECT_NEAR(Stacks(crane).front()->transform()->localPosition.x, -12.1f, 1e-4f);
}

TEST_F(CraneChildItemsTest, TheGhostMakesItsStacksOutsideTheTableAndTheViewerNone)
{
    auto* ghost = Place<Item_Info_Grua_Monoviga>(BuildGruaMonovigaModel, {2, 20, 12, 0}, Item_Info::kGhostName);
    ghost->CreateChildObjects(editor.Context());
    // The second call must replace the ghost's stacks although the table holds no entry to find
    // them by; otherwise ten would be counted below.
    ghost->CreateChildObjects(editor.Context());
    Frame();
    EXPECT_EQ(Stacks(ghost).size(), 5u);
    EXPECT_EQ(editor.table.Count(), 0u);

    FakeItemScene viewer(ItemScene::Kind::VIEWER, 12.0f, 3.0f, Visibility::VISIBLE);
    auto* shown = Place<Item_Info_Grua_Colgada>(BuildGruaColgadaModel, {2, 20, 12, 0});
    // The crane is placed as in the other tests; just the context handed to this call belongs to a
    // viewer.
    shown->CreateChildObjects(viewer.Context());
    EXPECT_TRUE(Stacks(shown).empty());
    EXPECT_EQ(viewer.table.Count(), 0u);
}

TEST_F(CraneChildItemsTest, DeletingTheCranesChildItemsTakesThemOutOfTheTable)
{
    auto* crane = Place<Item_Info_Grua_Biapoyada>(BuildGruaBiapoyadaModel, {2, 20, 12, 0});
    crane->CreateChildObjects(editor.Context());
    ASSERT_EQ(editor.table.Count(), 5u);
    // The result has one entry per removed stack. The table is empty at once, and the objects are
    // looked for after the next frame.
    EXPECT_EQ(crane->DeleteChildObjects(&editor.table).size(), 5u);
    EXPECT_EQ(editor.table.Count(), 0u);
    Frame();
    EXPECT_TRUE(Stacks(crane).empty());
}
