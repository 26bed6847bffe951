/*
 * Steps the forklift of a short-block store through its animation and checks the stored blocks and
 * printable geometry around it. PlayingStore places a store and starts it, then the tests call
 * AdvanceAnimation with a fixed kDt, so the course does not depend on real time. The step number,
 * the fork's children and ghostBlock show how far the loop has come. The print test instead writes
 * meshes to STL files and reads them back.
 */
#include "editor/print/STL.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "equipment/storage/Item_Info_Almacen_BloqueCorto.h"
#include "equipment/storage/Item_Info_Bloque.h"
#include "equipment/storage/Item_Info_Rollos.h"
#include "equipment/storage/Item_Info_Almacen_Rollos.h"
#include "equipment/storage/StorageItemModels.h"
#include "tests/editor/print/StlReadBack.h"
#include "tests/equipment/storage/StorageFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace {

using Store = Item_Info_Almacen_BloqueCorto;
constexpr float kDt = 1.0f / 60.0f;

class ForkliftTest : public StorageFixture {
protected:
    Store* PlayingStore()
    {
        Store* store = Place<Store>(BuildAlmacenBloqueCortoModel, {2, 5, 1, 0});
        store->PlayAnimations(true);
        return store;
    }
    // Counts only active children of the fork, so a hidden block does not count as carried.
    static int CarriedBlocks(Store* store)
    {
        Transform* fork = store->carretilla->transform()->GetChild(Store::kForkChild);
        int n = 0;
        for (int i = 0; i < fork->childCount(); ++i)
            if (fork->GetChild(i)->gameObject()->activeSelf())
                ++n;
        return n;
    }
};

} // namespace

TEST_F(ForkliftTest, TheLoopRunsItsTwelveStepsAndComesHomeTurnedAsItStarted)
{
    Store* store = PlayingStore();
    const Vector3 home = store->_carretillaLocalInitialPos;
    Transform* forklift = store->carretilla->transform();
    int step = 1, frames = 0;
    std::vector<int> order{1};
    // Caps the run at 36000 steps of 1/60 s, or 600 simulated seconds. If the loop never gets back
    // to step 1, the order check below fails instead of the test hanging.
    while (frames < 60 * 600) {
        store->AdvanceAnimation(kDt);
        // A zero-length frame lets the engine do its per-frame work without adding time to the
        // animation.
        FrameLoop::RunFrame(0.0f);
        ++frames;
        const int now = store->animationStep();
        const int blocks = CarriedBlocks(store);
        EXPECT_LE(blocks, 1);
        if (blocks == 1) {
            EXPECT_TRUE(now >= 3 && now <= 9) << "a block in step " << now;
        }
        // Only changes of step are recorded, so a skipped, repeated or swapped step shows up in
        // order.
        if (now != step) {
            order.push_back(now);
            step = now;
            if (now == 1)
                break;
        }
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1}));
    EXPECT_LT(glm::length(forklift->localPosition - home), 1e-3f);
    const Vector3 e = forklift->localEulerAngles();
    EXPECT_NEAR(e.x, 270.0f, 1e-3f);
    EXPECT_NEAR(e.y, 90.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
}

TEST_F(ForkliftTest, AStopInAnyStepPutsEverythingAtRest)
{
    // Each round uses a new store, so what one stop leaves behind cannot affect the next.
    for (int stopAt = 1; stopAt <= 12; ++stopAt) {
        SCOPED_TRACE(stopAt);
        Store* store = PlayingStore();
        const Vector3 forkHome = store->_pinzaInitialLocalPos;
        for (int frames = 0; store->animationStep() != stopAt && frames < 60 * 600; ++frames)
            store->AdvanceAnimation(kDt);
        // Twenty steps are a third of a second, enough for the stop to come after the step has
        // begun moving things.
        for (int i = 0; i < 20; ++i)
            store->AdvanceAnimation(kDt); // into the step
        store->StopAnimations();
        FrameLoop::RunFrame(0.0f);
        Transform* forklift = store->carretilla->transform();
        EXPECT_EQ(store->animationStep(), 0);
        EXPECT_EQ(forklift->localPosition, store->_carretillaLocalInitialPos);
        EXPECT_NEAR(forklift->localEulerAngles().y, 90.0f, 1e-3f);
        EXPECT_EQ(forklift->GetChild(Store::kForkChild)->localPosition, forkHome);
        // Stricter than CarriedBlocks: a hidden block left on the fork would fail here as well.
        EXPECT_EQ(forklift->GetChild(Store::kForkChild)->childCount(), 0);
        EXPECT_FALSE(store->ghostBlock);
    }
}

TEST_F(ForkliftTest, TheCarriedBlockRestsOnTheTines)
{
    Store* store = PlayingStore();
    // Waits at most 60 simulated seconds for the block to appear; the assertion after it guards
    // the dereferences.
    for (int frames = 0; !store->ghostBlock && frames < 60 * 60; ++frames)
        store->AdvanceAnimation(kDt);
    ASSERT_TRUE(store->ghostBlock);
    const Bounds block = store->ghostBlock->GetComponent<Renderer>()->bounds();
    const Bounds fork = store->carretilla->transform()->GetChild(Store::kForkChild)->gameObject()->GetComponent<Renderer>()->bounds();
    // Both bounds are in world space, so the fork's own turn and offset are already included.
    EXPECT_NEAR(block.min().y, fork.min().y + 0.1f, 1e-3f); // on the tines, 0.1 m thick
    EXPECT_NEAR(block.size().y, 1.2f, 1e-3f);
    EXPECT_GT(block.min().y, 0.0f);
}

TEST_F(ForkliftTest, PrintShowsTheForkliftsSubstituteAndEverySolidIsClosed)
{
    std::random_device random;
    // The random suffix keeps runs that overlap from writing into the same folder.
    const fs::path dir = fs::temp_directory_path() / ("storage-print-" + std::to_string(random()));
    fs::create_directories(dir);
    Store* store = Place<Store>(BuildAlmacenBloqueCortoModel, {2, 2, 2, 0});
    editor.table.Add("item-1", store->gameObject());
    store->CreateChildObjects(editor.Context());
    auto* rolls = Place<Item_Info_Almacen_Rollos>(BuildAlmacenRollosModel, {1, 2, 3, 0}, "rolls-store");
    rolls->CreateChildObjects(editor.Context());
    Frame();
    Transform* substitute = store->carretilla->transform()->GetChild(Store::kPrintSubstituteChild);
    EXPECT_FALSE(substitute->gameObject()->activeSelf());
    store->ModifyGeometryForPrint();
    EXPECT_TRUE(substitute->gameObject()->activeSelf());

    int files = 0;
    std::vector<GameObject*> roots{store->gameObject(), rolls->gameObject()};
    for (GameObject* root : roots)
        for (MeshFilter* filter : root->GetComponentsInChildren<MeshFilter>()) {
            SCOPED_TRACE(filter->gameObject()->name);
            const fs::path file = dir / (std::to_string(files++) + ".stl");
            ASSERT_TRUE(STL::Export({filter->gameObject()}, file, false));
            const StlReadBack stl = StlReadBack::Read(file);
            // Must come before the edge check, since a file without triangles has no unpaired
            // edges and would pass it.
            ASSERT_GT(stl.count, 0u);
            // In a closed solid each edge is shared by facets in pairs. A positive signed volume
            // then shows that the facets face outwards.
            EXPECT_EQ(stl.UnpairedEdges(), 0);
            EXPECT_GT(stl.SignedVolume(), 0.0);
        }
    // Guards against a walk that finds hardly any meshes and so checks nothing.
    EXPECT_GT(files, 5);
    store->ResetGeometryToNormal();
    EXPECT_FALSE(substitute->gameObject()->activeSelf());
    std::error_code ignored;
    // The error_code overload reports a failed clean-up there instead of throwing, so it cannot
    // fail the test.
    fs::remove_all(dir, ignored);
}
