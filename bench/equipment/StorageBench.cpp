// The stacks', stores' and racks' hot paths: one rebuild of each kind at its
// catalogue default and at a large size (a stack of 20; a 40 x 40 store of
// stacks of 4 with its child stacks made; the static rack at the settings'
// maxima; a mobile rack of 20 row pairs); one frame of 2,000 items of the six
// kinds, all animating, headless (the CPU side of the frame); and the same
// frame drawn in the desktop window at 1280 x 720 under Mesa's software
// renderer.

#include "bench/support/BenchItems.h"
#include "bench/support/BenchWindow.h"
#include "editor/items/ItemDictionary.h"
#include "editor/items/ItemScene.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "equipment/common/EquipmentModel.h"
#include "equipment/common/SceneContext.h"
#include "equipment/storage/StorageItemModels.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// An editor scene with the layout settings a case sets and counted
// identifiers.
class BenchEditorScene : public ItemScene {
public:
    float blockLength = 12.0f, blocksPerRack = 3.0f, rackLevels = 3.0f, rackRows = 4.0f;
    ItemDictionary table;
    int guids = 0;

    Kind SceneKind() const override { return Kind::EDITOR; }
    float BlockLengthSetting() const override { return blockLength; }
    float BlocksPerRackSetting() const override { return blocksPerRack; }
    float RackLevelsSetting() const override { return rackLevels; }
    float RackRowsSetting() const override { return rackRows; }
    Visibility CurrentVisibility() const override { return Visibility::VISIBLE; }
    ItemDictionary* SceneItemDictionary() override { return &table; }
    std::string CreateNewGuid() override { return "bench-" + std::to_string(++guids); }
};

using ModelBuilder = GameObject* (*)(Transform*);
// Kinds in ItemType order of the registry: 0, 21, 18, 22, 1, 29.
const std::array<ModelBuilder, 6> kKinds{BuildBloqueModel, BuildRollosModel, BuildAlmacenBloqueCortoModel,
                                         BuildAlmacenRollosModel, BuildRackModel, BuildRackMovilModel};
// Each kind's large case: its parameters and the layout it is built in.
struct Large {
    std::vector<std::int32_t> parameters;
    float blockLength, blocksPerRack, rackLevels, rackRows;
};
const std::array<Large, 6> kLarge{{
    {{20, 0, 0, 0}, 12, 3, 3, 4},
    {{4, 0, 0, 0}, 12, 3, 3, 4},
    {{40, 40, 4, 0}, 12, 3, 3, 4},
    {{40, 40, 4, 0}, 12, 3, 3, 4},
    {{0, 0, 0, 0}, 200, 10, 10, 40},
    {{0, 20, 0, 0}, 12, 3, 3, 4},
}};

EquipmentModel* Place(const GameObject* model, const Vector3& position, int n, BenchEditorScene& scene)
{
    GameObject* item = Instantiate(model);
    item->transform()->localPosition = position;
    auto* info = item->GetComponent<EquipmentModel>();
    const std::string guid = "item-" + std::to_string(n);
    info->SetIDs(guid, "");
    scene.table.Add(guid, item);
    info->Rebuild(SceneContext::Of(&scene));
    info->CreateChildObjects(SceneContext::Of(&scene));
    return info;
}

std::size_t Descendants(const Transform* t)
{
    std::size_t n = 0;
    for (int i = 0; i < t->childCount(); ++i)
        n += 1 + Descendants(t->GetChild(i));
    return n;
}

// Range 0: the kind (as kKinds); range 1: 0 at the catalogue default, 1 at
// the large size. A store's rebuild is timed with its child stacks made
// again, as an edit's confirmation does.
void BM_StorageRebuild(benchmark::State& state)
{
    FrameLoop::Reset();
    BenchEditorScene scene;
    const std::size_t kind = static_cast<std::size_t>(state.range(0));
    const bool large = state.range(1) != 0;
    if (large) {
        scene.blockLength = kLarge[kind].blockLength;
        scene.blocksPerRack = kLarge[kind].blocksPerRack;
        scene.rackLevels = kLarge[kind].rackLevels;
        scene.rackRows = kLarge[kind].rackRows;
    }
    const auto models = BenchItemModels(kKinds);
    EquipmentModel* info = Place(models[kind], Vector3(0.0f), 0, scene);
    if (large)
        *info->ItemParameters() = kLarge[kind].parameters;
    const bool store = kind == 2 || kind == 3;
    const SceneContext context = SceneContext::Of(&scene);
    TimeRebuilds(state, [&] {
        info->Rebuild(context);
        if (store)
            info->CreateChildObjects(context);
    });
    state.counters["objects"] = static_cast<double>(Descendants(info->transform()));
    FrameLoop::Reset();
}

// 2,000 items at their catalogue defaults, the six kinds in turn, 40 a row,
// the stores with their child stacks, all playing; a camera overlooking them.
void AnimatingLayout(BenchEditorScene& scene)
{
    const auto models = BenchItemModels(kKinds);
    for (int i = 0; i < 2000; ++i) {
        const Vector3 at(static_cast<float>(i % 40) * 20.0f - 390.0f, 0.0f, static_cast<float>(i / 40) * 40.0f - 980.0f);
        Place(models[static_cast<std::size_t>(i % 6)], at, i, scene)->PlayAnimations(true);
    }
    OverlookingCamera(Vector3(0.0f, 900.0f, -1100.0f), 4000.0f);
}

void BM_TwoThousandAnimatingStorageItemsUpdate(benchmark::State& state)
{
    BenchEditorScene scene;
    TimeLayoutUpdate(state, [&] { AnimatingLayout(scene); });
    state.counters["items"] = static_cast<double>(scene.table.Count());
}

void BM_TwoThousandAnimatingStorageItemsDrawn(benchmark::State& state)
{
    BenchEditorScene scene;
    TimeLayoutDrawn(state, [&] { AnimatingLayout(scene); });
}

} // namespace

BENCHMARK(BM_StorageRebuild)
    ->ArgNames({"kind", "large"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwoThousandAnimatingStorageItemsUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoThousandAnimatingStorageItemsDrawn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
