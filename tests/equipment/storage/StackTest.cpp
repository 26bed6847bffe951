/*
 * Places block stacks and roll pyramids through the fixture, rebuilds them in the fake editor
 * scene and measures the result: child transforms, renderer bounds, materials and the root's box
 * collider. A parameter array goes in, a rebuild turns it into children, and Blocks or Built reads
 * those children back. The layout's block length is held by the fixture's editor object, so
 * changing it in a test affects the rebuilds that follow in that test.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "equipment/storage/Item_Info_Bloque.h"
#include "equipment/storage/Item_Info_Rollos.h"
#include "equipment/storage/StorageItemModels.h"
#include "tests/equipment/storage/StorageFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

class StackTest : public StorageFixture {
protected:
    static std::vector<Transform*> Blocks(Item_Info_Bloque* stack) { return Built(stack->gameObject()); }
};

} // namespace

TEST_F(StackTest, BlockStackStacksItsLevelsAtTheirLengthOnItsBottomCentre)
{
    auto* stack = Place<Item_Info_Bloque>(BuildBloqueModel, {3, 10, 0, 0});
    const std::vector<Transform*> blocks = Blocks(stack);
    ASSERT_EQ(blocks.size(), 3u);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // Three levels stand at 0, 1.2 and 2.4. The length goes into the y scale, since the mesh's
        // y axis ends up along the stack's z.
        EXPECT_EQ(blocks[i]->localPosition, Vector3(0.0f, 1.2f * static_cast<float>(i), 0.0f));
        EXPECT_EQ(blocks[i]->localScale, Vector3(1.0f, 10.0f, 1.0f));
        // The block's length runs along the stack's z, its height up from its pivot.
        const Bounds b = blocks[i]->gameObject()->GetComponent<Renderer>()->bounds();
        EXPECT_NEAR(b.size().z, 10.0f, 1e-4f);
        EXPECT_NEAR(b.min().y, 1.2f * static_cast<float>(i), 1e-4f);
        EXPECT_NEAR(b.max().y, 1.2f * static_cast<float>(i + 1), 1e-4f);
    }
    const BoxCollider* box = stack->GetComponent<BoxCollider>();
    EXPECT_NEAR(box->size.x, 2.8971f, 1e-6f);
    // Three levels of 1.2 give 3.6; a centre at half of that, 1.8, puts the collider's underside
    // at y = 0.
    EXPECT_NEAR(box->size.y, 3.6f, 1e-5f);
    EXPECT_NEAR(box->size.z, 10.0f, 1e-6f);
    EXPECT_NEAR(box->center.y, 1.8f, 1e-6f);

    // No blocks: a collider of height 0.
    stack->ItemParameters(Parameters({0, 10, 0, 0}));
    // The same stack is rebuilt, so the three earlier blocks have to disappear too.
    stack->Rebuild(editor.Context());
    EXPECT_TRUE(Blocks(stack).empty());
    EXPECT_EQ(stack->GetComponent<BoxCollider>()->size.y, 0.0f);
}

TEST_F(StackTest, BlockStackLengthFollowsTheLayoutAsTheRuleSays)
{
    // p1 is the stored length, where 0 means "take the layout's". layoutAfter matters only with
    // rebuiltBefore set, when a second rebuild sees it.
    struct Case {
        const char* what;
        std::int32_t p1;
        bool rebuiltBefore;
        float layoutAfter;
        std::int32_t expected;
    } cases[] = {
        {"a new drop takes the layout's 12", 0, false, 12.0f, 12},
        {"a loaded 10 is kept", 10, false, 12.0f, 10},
        {"a 12 that followed 12 follows to 15", 0, true, 15.0f, 15},
        {"a store's 2 stays", 2, true, 15.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for each case, because a case with a second rebuild leaves the layout at 15.
        editor.blockLength = 12.0f;
        auto* stack = Place<Item_Info_Bloque>(BuildBloqueModel, {2, c.p1, 0, 0});
        // Place has already rebuilt once at 12. A stored 12 equals that layout length and moves on
        // to 15; a stored 2 differs from it and stays.
        if (c.rebuiltBefore) {
            editor.blockLength = c.layoutAfter;
            stack->Rebuild(editor.Context());
        }
        // The stored parameter itself is rewritten: a given 0 reads back as 12.
        EXPECT_EQ((*stack->ItemParameters())[1], c.expected);
        EXPECT_FLOAT_EQ(stack->blockLength(), static_cast<float>(c.expected));
    }
}

TEST_F(StackTest, BlockMaterialsArePairedAndTheSharedFacesRetileEveryStack)
{
    auto* a = Place<Item_Info_Bloque>(BuildBloqueModel, {20, 10, 0, 0});
    std::map<const Material*, const Material*> pairs;
    // Body and face materials belong together by index, so the map gives the one face allowed for
    // a body.
    for (std::size_t i = 0; i < a->fixedBlockMaterials.size(); ++i)
        pairs[a->fixedBlockMaterials[i].get()] = a->scalableBlockMaterials[i].get();
    std::set<const Material*> seen;
    for (Transform* block : Blocks(a)) {
        const Material* body = block->gameObject()->GetComponent<Renderer>()->sharedMaterial().get();
        const Material* face = block->GetChild(0)->gameObject()->GetComponent<Renderer>()->sharedMaterial().get();
        ASSERT_TRUE(pairs.count(body));
        EXPECT_EQ(pairs[body], face);
        seen.insert(body);
    }
    EXPECT_GT(seen.size(), 1u); // 20 draws from three: not all the same under this seed

    // The faces are shared: another stack's rebuild at a new layout length
    // retiles this one's blocks.
    const Material* face = a->scalableBlockMaterials[0].get();
    editor.blockLength = 17.0f;
    // A length of 0 makes the new stack take the layout's 17. Stack `a` is not rebuilt, yet its
    // face material changes.
    Place<Item_Info_Bloque>(BuildBloqueModel, {1, 0, 0, 0}, "item-2");
    EXPECT_EQ(face->mainTextureScale, Vector2(1.0f, 17.0f));
}

TEST_F(StackTest, HostileStackHeightsAreCappedAndLogged)
{
    LogCapture log;
    auto* stack = Place<Item_Info_Bloque>(BuildBloqueModel, {2147483647, 12, 0, 0});
    EXPECT_EQ(Blocks(stack).size(), 20u);
    EXPECT_EQ((*stack->ItemParameters())[0], 2147483647); // stored value kept
    // One element instead of four, so this rebuild also meets a short array.
    stack->ItemParameters(Parameters({-5}));
    stack->Rebuild(editor.Context());
    EXPECT_TRUE(Blocks(stack).empty());
    EXPECT_GE(log.Count(LogLevel::Warning), 2);
}

TEST_F(StackTest, RollPyramidsHaveTriangularRowsCentredAndCapped)
{
    // Entry n is n(n+1)/2, so four levels hold 4+3+2+1 = 10 rolls.
    const int total[] = {0, 1, 3, 6, 10};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        auto* rolls = Place<Item_Info_Rollos>(BuildRollosModel, {n, 0, 0, 0});
        const std::vector<Transform*> built = Built(rolls->gameObject());
        ASSERT_EQ(static_cast<int>(built.size()), total[n]);
        // Keyed by height, the map yields rows from the bottom up. Rolls of a row need exactly the
        // same y to land together.
        std::map<float, std::vector<float>> rows;
        for (Transform* r : built) {
            rows[r->localPosition.y].push_back(r->localPosition.x);
            EXPECT_EQ(r->localRotation, Math::Euler(90.0f, 0.0f, 0.0f));
        }
        // For n = 3 the rows hold 3, 2 and 1 rolls, at y = 0.6, 1.63 and 2.66.
        int expected = n, k = 0;
        for (const auto& [y, xs] : rows) {
            EXPECT_NEAR(y, 0.6f + 1.03f * static_cast<float>(k++), 1e-5f);
            EXPECT_EQ(static_cast<int>(xs.size()), expected--);
            float sum = 0;
            for (float x : xs)
                sum += x;
            EXPECT_NEAR(sum, 0.0f, 1e-4f); // centred on x = 0
        }
        const BoxCollider* box = rolls->GetComponent<BoxCollider>();
        // The root's collider is off but still sized to the bottom row: four rolls of 1.2 give
        // 4.8.
        EXPECT_FALSE(box->enabled());
        EXPECT_NEAR(box->size.x, 1.2f * static_cast<float>(n), 1e-5f);
        // Each roll is picked by its own collision volume on "Item".
        EXPECT_NE(built[0]->gameObject()->GetComponent<BoxCollider>(), nullptr);
    }

    auto* rolls = Place<Item_Info_Rollos>(BuildRollosModel, {1, 0, 0, 0});
    auto given = Parameters({9, 0, 0, 0});
    // No Rebuild follows, so the ten rolls show that SetValues builds the pyramid itself, from the
    // capped 4 and not the given 9.
    rolls->SetValues("Rolls", "", given, rolls->ItemParameterNames());
    EXPECT_EQ((*given)[0], 4); // in the caller's array
    EXPECT_EQ(Built(rolls->gameObject()).size(), 10u);
}
