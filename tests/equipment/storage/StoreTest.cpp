/*
 * Places block and roll stores, fills them with child stacks and checks grid sizes, the editor's
 * item table and the materials drawn. A store takes two steps: Place rebuilds it, which sets its
 * size, floor and forklift, and CreateChildObjects then puts a stack in each cell. The block
 * stacks of a placed store also enter editor.table, which the steps of a test share. The material
 * source is shared as well, so the material test seeds it anew before each run it compares.
 */
#include "editor/print/STL.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "equipment/storage/MaterialDraw.h"
#include "engine/render/Material.h"
#include "engine/scene/Instantiate.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layers.h"
#include "equipment/storage/Item_Info_Almacen_BloqueCorto.h"
#include "equipment/storage/Item_Info_Almacen_Rollos.h"
#include "equipment/storage/Item_Info_Bloque.h"
#include "equipment/storage/Item_Info_Rollos.h"
#include "equipment/storage/StorageItemModels.h"
#include "tests/editor/print/StlReadBack.h"
#include "tests/equipment/storage/StorageFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

namespace fs = std::filesystem;

namespace {

using Store = Item_Info_Almacen_BloqueCorto;

class StoreTest : public StorageFixture {
protected:
    // Place does not touch the table, so the store is added here. Table counts in the tests
    // therefore include the store: six stacks make seven entries.
    Store* PlaceStore(std::vector<std::int32_t> p, const std::string& guid = "store-1")
    {
        Store* store = Place<Store>(BuildAlmacenBloqueCortoModel, std::move(p), guid);
        editor.table.Add(guid, store->gameObject());
        return store;
    }
    // Stacks of one column share their x, so the set's size is the number of columns and its order
    // runs from the lowest x up.
    static std::set<float> Xs(const std::vector<Item_Info_Bloque*>& stacks)
    {
        std::set<float> xs;
        for (auto* s : stacks)
            xs.insert(s->transform()->localPosition.x);
        return xs;
    }
    static std::set<float> Zs(const std::vector<Item_Info_Bloque*>& stacks)
    {
        std::set<float> zs;
        for (auto* s : stacks)
            zs.insert(s->transform()->localPosition.z);
        return zs;
    }
};

} // namespace

TEST_F(StoreTest, GridSizesAndOuterCellsFollowThePassages)
{
    // R counts rows along z, C columns along x. A cell is 2.4 wide and 2.0 deep, and a gap is 0.15
    // or a passage of 2.5. Five columns: 5 * 2.4 + 4 * 0.15 = 12.6. Six columns have a passage
    // after the fifth: 14.4 + 0.6 + 2.5 = 17.5. Three rows have one after the second: 6 + 0.15 +
    // 2.5 = 8.65.
    struct Case {
        int R, C;
        float W, D;
    } cases[] = {{2, 5, 12.6f, 4.15f}, {3, 6, 17.5f, 8.65f}, {4, 10, 27.7f, 10.8f}, {1, 11, 32.6f, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.R) + " x " + std::to_string(c.C));
        Store* store = PlaceStore({c.R, c.C, 1, 0});
        EXPECT_NEAR(store->width(), c.W, 1e-4f);
        EXPECT_NEAR(store->depth(), c.D, 1e-4f);
        EXPECT_NEAR(store->GetComponent<BoxCollider>()->size.x, c.W, 1e-4f);
        EXPECT_NEAR(store->almacenFloor->transform()->localScale.z, c.D, 1e-4f);
    }
    // A grid without passages, so the pitch is even: 2.4 + 0.15 = 2.55 in x and 2.0 + 0.15 = 2.15
    // in z, centred on the store's origin.
    Store* store = PlaceStore({2, 5, 1, 0});
    store->CreateChildObjects(editor.Context());
    const auto stacks = ChildItems<Item_Info_Bloque>(store->gameObject());
    const std::set<float> xs = Xs(stacks), zs = Zs(stacks);
    const float expectedX[] = {-5.1f, -2.55f, 0.0f, 2.55f, 5.1f};
    ASSERT_EQ(xs.size(), 5u);
    int k = 0;
    for (float x : xs)
        EXPECT_NEAR(x, expectedX[k++], 1e-4f);
    ASSERT_EQ(zs.size(), 2u);
    EXPECT_NEAR(*zs.begin(), -1.075f, 1e-4f);
    EXPECT_NEAR(*zs.rbegin(), 1.075f, 1e-4f);
}

TEST_F(StoreTest, OuterCellsTouchTheStoresEdgesForEveryGrid)
{
    // One store is reused for all 400 grids, so sizes left over from the previous grid would show
    // up as well.
    Store* store = PlaceStore({1, 1, 1, 0});
    for (int R = 1; R <= 20; ++R)
        for (int C = 1; C <= 20; ++C) {
            store->ItemParameters(Parameters({R, C, 1, 0}));
            store->Rebuild(editor.Context());
            const float W = store->width(), D = store->depth();
            // Cell positions are centres, so half a cell, 1.2 in x and 1.0 in z, leads to the
            // edge. With 2 x 5 the first centre is at x = -5.1, and -5.1 - 1.2 = -6.3 is half of
            // 12.6.
            const Vector3 first = store->CellPosition(0, 0), last = store->CellPosition(R - 1, C - 1);
            ASSERT_NEAR(first.x - 1.2f, -W / 2, 1e-3f) << R << " x " << C;
            ASSERT_NEAR(last.x + 1.2f, W / 2, 1e-3f) << R << " x " << C;
            ASSERT_NEAR(first.z - 1.0f, -D / 2, 1e-3f) << R << " x " << C;
            ASSERT_NEAR(last.z + 1.0f, D / 2, 1e-3f) << R << " x " << C;
        }
}

TEST_F(StoreTest, RollStoreSizesCellsAndCapsItsLevelsInTheCallersArray)
{
    // Two levels need a cell 2.4 wide, the two rolls of 1.2 in the bottom row. With gaps of 1.0
    // the width is 3 * 2.4 + 2 * 1.0 = 9.2 and the depth 2 * 2.0 + 1.0 = 5.0.
    auto* store = Place<Item_Info_Almacen_Rollos>(BuildAlmacenRollosModel, {2, 3, 2, 0});
    EXPECT_NEAR(store->width(), 9.2f, 1e-4f);
    EXPECT_NEAR(store->depth(), 5.0f, 1e-4f);
    store->CreateChildObjects(editor.Context());
    const auto stacks = ChildItems<Item_Info_Rollos>(store->gameObject());
    ASSERT_EQ(stacks.size(), 6u);
    std::set<float> xs, zs;
    for (auto* s : stacks) {
        // The set is compared exactly below, so x is rounded to thousandths to absorb float error
        // around 3.4. The expected z of 1.5 has an exact binary form.
        xs.insert(std::round(s->transform()->localPosition.x * 1000.0f) / 1000.0f);
        zs.insert(s->transform()->localPosition.z);
        EXPECT_EQ(s->ItemName(), "Rollos");
        EXPECT_EQ(s->ItemDescription(), "Rollos de poliuretano.");
        EXPECT_EQ(s->levels(), 2);
    }
    EXPECT_EQ(xs, (std::set<float>{-3.4f, 0.0f, 3.4f}));
    EXPECT_EQ(zs, (std::set<float>{-1.5f, 1.5f}));

    // The level count is entry 2 in a store, against entry 0 in a single roll pyramid; the cap of
    // 4 is the same.
    auto given = Parameters({2, 3, 7, 0});
    store->SetValues("Roll store", "", given, store->ItemParameterNames());
    EXPECT_EQ((*given)[2], 4);
    EXPECT_EQ(store->levels(), 4);
}

TEST_F(StoreTest, ChildStacksAreOnePerCellThroughRebuildsGhostsAndViewers)
{
    Store* store = PlaceStore({2, 3, 4, 0});
    store->CreateChildObjects(editor.Context());
    auto stacks = ChildItems<Item_Info_Bloque>(store->gameObject());
    ASSERT_EQ(stacks.size(), 6u);
    EXPECT_EQ(editor.table.Count(), 7u);
    std::set<std::string> ids;
    for (auto* s : stacks) {
        ids.insert(s->ItemGUID());
        EXPECT_EQ(s->ItemParentGUID(), "store-1");
        EXPECT_EQ(editor.table.Get(s->ItemGUID()), s->gameObject());
        EXPECT_EQ(s->ItemName(), "Bloque");
        EXPECT_EQ(s->ItemDescription(), "Bloque en almacén de bloque corto.");
        // The store's level count, its entry 2, becomes the stack's entry 0. The length is 2, the
        // depth of a cell, and not the layout's 12.
        EXPECT_EQ(*s->ItemParameters(), (std::vector<std::int32_t>{4, 2, 0, 0}));
        EXPECT_EQ(s->levels(), 4);
    }
    EXPECT_EQ(ids.size(), 6u);

    // A second call leaves exactly one stack per cell, and the other items
    // keep their order in the table.
    GameObject* other = GameObject::Create("Other");
    // Added behind the first six stacks. When those are replaced, it has to move up to index 1,
    // with the new stacks after it.
    editor.table.Add("other-1", other);
    store->CreateChildObjects(editor.Context());
    EXPECT_EQ(editor.table.Entries()[0].key, "store-1");
    EXPECT_EQ(editor.table.Entries()[1].key, "other-1");
    EXPECT_EQ(editor.table.Get("other-1"), other);
    // Removing entries shifts the ones behind them, so looking up a key must still lead to the
    // item listed beside that key.
    for (std::size_t i = 0; i < editor.table.Count(); ++i)
        EXPECT_EQ(editor.table.Get(editor.table.Entries()[i].key), editor.table.Entries()[i].item.get());
    // A frame runs before counting, so that children still waiting to be destroyed do not count.
    Frame();
    stacks = ChildItems<Item_Info_Bloque>(store->gameObject());
    EXPECT_EQ(stacks.size(), 6u);
    // The store, the other item and six new stacks.
    EXPECT_EQ(editor.table.Count(), 8u);

    // Rebuilds keep the stacks in place and replace the forklift and floor.
    std::vector<Vector3> before;
    for (auto* s : stacks)
        before.push_back(s->transform()->localPosition);
    // Three rebuilds in a row, so parts left behind by any of them would add up in the counts
    // below.
    for (int i = 0; i < 3; ++i)
        store->Rebuild(editor.Context());
    Frame();
    const auto after = ChildItems<Item_Info_Bloque>(store->gameObject());
    ASSERT_EQ(after.size(), 6u);
    // Compared by index, so the stacks must keep their order among the children as well as their
    // places.
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i]->transform()->localPosition, before[i]);
    EXPECT_EQ(Built(store->gameObject()).size(), 2u); // one forklift, one floor
    EXPECT_EQ(store->transform()->childCount(), 8);
    // Every descendant is pickable on the item layer, the stacks included.
    EXPECT_EQ(after[0]->transform()->GetChild(0)->gameObject()->layer, Layers::NameToLayer("Item"));

    // The placement ghost gets its stacks, the table none; a viewer makes none.
    Store* ghost = PlaceStore({2, 2, 1, 0}, "ghost-1");
    // The name marks the ghost, so it is set before CreateChildObjects runs. PlaceStore has
    // already named the object "Item" and added it to the table, which is why the count is taken
    // only afterwards.
    ghost->gameObject()->name = "GhostItem";
    const std::size_t count = editor.table.Count();
    ghost->CreateChildObjects(editor.Context());
    EXPECT_EQ(ChildItems<Item_Info_Bloque>(ghost->gameObject()).size(), 4u);
    EXPECT_EQ(editor.table.Count(), count);
    // The store is still placed and rebuilt with the editor's context; only CreateChildObjects
    // gets the viewer's.
    FakeItemScene viewer(ItemScene::Kind::VIEWER, 12.0f, 3.0f, Visibility::VISIBLE);
    Store* shown = PlaceStore({2, 2, 1, 0}, "viewed-1");
    shown->CreateChildObjects(viewer.Context());
    EXPECT_TRUE(ChildItems<Item_Info_Bloque>(shown->gameObject()).empty());
}

namespace {

// The materials every renderer under `root` draws with, in hierarchy order.
void CollectMaterials(const Transform* root, std::vector<const Material*>& out)
{
    // A node comes before its children, so two hierarchies of the same shape give lists that can
    // be compared entry by entry.
    if (const Renderer* renderer = root->gameObject()->GetComponent<Renderer>())
        out.push_back(renderer->sharedMaterial().get());
    for (int i = 0; i < root->childCount(); ++i)
        CollectMaterials(root->GetChild(i), out);
}

} // namespace

TEST_F(StoreTest, EveryStoredStackDrawsItsOwnMaterialsAsIfBuiltAlone)
{
    // Each store's stacks are compared with stacks built one by one from the
    // same model and the same random draws.
    auto check = [this](auto* store, const GameObject* stackModel, std::vector<std::int32_t> stackParameters,
                        std::size_t cells) {
        // Both runs start from the same seed. Stack i gets the same draws in each only if the
        // stacks before it used equally many.
        MaterialDraw::SetSource([engine = std::mt19937_64(5)]() mutable { return engine(); });
        store->CreateChildObjects(editor.Context());
        std::vector<const Material*> stored;
        std::size_t stacks = 0;
        // The forklift and the floor are children too, but carry no item component and would spoil
        // the comparison.
        for (int i = 0; i < store->transform()->childCount(); ++i)
            if (Transform* child = store->transform()->GetChild(i); child->gameObject()->GetComponent<Item_Info>()) {
                CollectMaterials(child, stored);
                ++stacks;
            }
        // A failed ASSERT leaves just this lambda; the test goes on with the next store.
        ASSERT_EQ(stacks, cells);

        MaterialDraw::SetSource([engine = std::mt19937_64(5)]() mutable { return engine(); });
        std::vector<const Material*> alone;
        for (std::size_t i = 0; i < cells; ++i) {
            GameObject* stack = Instantiate(stackModel);
            auto* info = stack->GetComponent<Item_Info>();
            // A fresh array for each stack, because SetValues can write capped values into the
            // array it is given.
            info->SetValues("", "", Parameters(stackParameters), info->ItemParameterNames());
            CollectMaterials(stack->transform(), alone);
        }
        // Pointers are compared, so a stored stack must draw the very same shared material
        // objects, not equal copies.
        EXPECT_EQ(stored, alone);
        // More than two materials shows that the draws vary; stacks that all used one pair would
        // match without proving anything.
        EXPECT_GT(std::set<const Material*>(stored.begin(), stored.end()).size(), 2u);
    };
    Store* blocks = PlaceStore({3, 4, 3, 0});
    check(blocks, blocks->blockPrefab.get(), {3, 2, 0, 0}, 12);
    auto* rolls = Place<Item_Info_Almacen_Rollos>(BuildAlmacenRollosModel, {2, 3, 3, 0}, "store-2");
    check(rolls, rolls->rollosPrefab.get(), {3, 0, 0, 0}, 6);
}

TEST_F(StoreTest, EmptyAxesBuildNothingAndNeverANegativeSlab)
{
    LogCapture log;
    // No rows, no columns, then both negative. Plain arithmetic would give 0 * 2.4 - 1 * 0.15 =
    // -0.15 for an empty axis, so the sizes have to be held at 0.
    for (const std::vector<std::int32_t>& p : {std::vector<std::int32_t>{0, 5, 1, 0}, {2, 0, 1, 0}, {-5, -5, 1, 0}}) {
        Store* store = PlaceStore(p);
        store->CreateChildObjects(editor.Context());
        EXPECT_TRUE(ChildItems<Item_Info_Bloque>(store->gameObject()).empty());
        const Vector3 slab = store->almacenFloor->transform()->localScale;
        const Vector3 box = store->GetComponent<BoxCollider>()->size;
        EXPECT_GE(slab.x, 0.0f);
        EXPECT_GE(slab.z, 0.0f);
        // One empty axis is enough to leave no area; the other side may keep its length.
        EXPECT_TRUE(slab.x == 0.0f || slab.z == 0.0f);
        EXPECT_GE(box.x, 0.0f);
        EXPECT_GE(box.z, 0.0f);
        auto* rolls = Place<Item_Info_Almacen_Rollos>(BuildAlmacenRollosModel, p);
        EXPECT_GE(rolls->almacenFloor->transform()->localScale.x, 0.0f);
        EXPECT_GE(rolls->almacenFloor->transform()->localScale.z, 0.0f);
    }
    // Three arrays, each used for a block store and a roll store.
    EXPECT_GE(log.Count(LogLevel::Warning), 6);

    // Hostile counts are built at the cap, the stored value kept.
    Store* huge = PlaceStore({2147483647, 2147483647, 2147483647, 0});
    EXPECT_EQ(huge->rows(), 40);
    EXPECT_EQ(huge->columns(), 40);
    EXPECT_EQ((*huge->ItemParameters())[0], 2147483647);
    // A short array is padded before it is read.
    Store* shortArray = PlaceStore({2});
    EXPECT_EQ(shortArray->ItemParameters()->size(), 4u);
    // The missing column count is padded with 0, which makes an empty store.
    EXPECT_EQ(shortArray->columns(), 0);
}

TEST_F(StoreTest, AStoreRebuiltYawedBuildsItsPartsAsUnrotated)
{
    Store* store = PlaceStore({2, 5, 1, 0});
    // The store is turned before the rebuild. The parts' local values below must come out as for
    // an unturned store, and the yaw must survive.
    store->transform()->SetEulerAngles(Vector3(0.0f, 37.0f, 0.0f));
    store->Rebuild(editor.Context());
    EXPECT_NEAR(store->transform()->eulerAngles().y, 37.0f, 1e-3f);
    Transform* forklift = store->carretilla->transform();
    // 12.6 / 2 - 1.2 = 5.1 is the centre of the last column; in z the forklift stands 2.0 outside
    // the store's edge, at -4.075.
    EXPECT_NEAR(forklift->localPosition.x, 12.6f / 2 - 1.2f, 1e-4f);
    EXPECT_NEAR(forklift->localPosition.z, -4.15f / 2 - 2.0f, 1e-4f);
    const Vector3 e = forklift->localEulerAngles();
    // 270 is -90 read back in the range 0 to 360. At that pitch y and z turn about the same axis,
    // so the check relies on the whole turn being reported in y.
    EXPECT_NEAR(e.x, 270.0f, 1e-3f);
    EXPECT_NEAR(e.y, 90.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    EXPECT_EQ(store->almacenFloor->transform()->localRotation, Quaternion(1, 0, 0, 0));
}
