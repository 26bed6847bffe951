// The halls' hot paths: one rebuild of the building and of each crane hall
// at its catalogue default and at 200 m (span, width and depth, with a
// block length of 200); the crane's child stacks laid over a 200 m span;
// one frame of 2,000 buildings and crane halls with their stacks, every
// crane animating, headless (the CPU side of the frame); and the same frame
// drawn in the desktop window at 1280 x 720 under Mesa's software renderer.

#include "bench/support/BenchItems.h"
#include "bench/support/BenchLayout.h"
#include "bench/support/BenchWindow.h"
#include "editor/items/ItemDictionary.h"
#include "editor/items/ItemScene.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "equipment/halls/HallItemModels.h"
#include "equipment/halls/Item_Info_Grua.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using ModelBuilder = GameObject* (*)(Transform*);
const std::array<ModelBuilder, 4> kKinds{BuildEdificioModel, BuildGruaBiapoyadaModel, BuildGruaMonovigaModel,
                                         BuildGruaColgadaModel};

// An editor's layout as the halls read it: block length 12, three levels,
// a real item table and counted identifiers.
class BenchEditor : public ItemScene {
public:
    ItemDictionary table;
    int guids = 0;
    Kind SceneKind() const override { return Kind::EDITOR; }
    float BlockLengthSetting() const override { return 12.0f; }
    float BlocksPerRackSetting() const override { return 0.0f; }
    float RackLevelsSetting() const override { return 3.0f; }
    float RackRowsSetting() const override { return 0.0f; }
    Visibility CurrentVisibility() const override { return Visibility::VISIBLE; }
    ItemDictionary* SceneItemDictionary() override { return &table; }
    std::string CreateNewGuid() override { return BenchGuid(++guids); }
};

EquipmentModel* Place(const GameObject* model, const Vector3& position, int n, BenchEditor& editor)
{
    GameObject* item = Instantiate(model);
    item->transform()->localPosition = position;
    auto* info = item->GetComponent<EquipmentModel>();
    info->SetIDs("hall-" + std::to_string(n), "");
    info->Rebuild(SceneContext::Of(&editor));
    return info;
}

// Range 0: the kind (as kKinds); range 1: 0 for the catalogue's defaults,
// 200 for 200 m sides (the building) or span and block length (the cranes).
void BM_HallRebuild(benchmark::State& state)
{
    FrameLoop::Reset();
    BenchEditor editor;
    const auto models = BenchItemModels(kKinds);
    EquipmentModel* info = Place(models[static_cast<std::size_t>(state.range(0))], Vector3(0.0f), 0, editor);
    if (state.range(1) > 0) {
        std::vector<std::int32_t>& p = *info->ItemParameters();
        const auto big = static_cast<std::int32_t>(state.range(1));
        p = state.range(0) == 0 ? std::vector<std::int32_t>{big, big, 8, 0} : std::vector<std::int32_t>{2, big, big, 1};
    }
    const SceneContext context = SceneContext::Of(&editor);
    TimeRebuilds(state, [&] { info->Rebuild(context); });
    state.counters["parts"] = static_cast<double>(info->gameObject()->GetComponentsInChildren<Transform>().size());
    FrameLoop::Reset();
}

// The stacks of a double-supported crane over a 200 m span.
void BM_ChildStacksAtSpan200(benchmark::State& state)
{
    FrameLoop::Reset();
    BenchEditor editor;
    const auto models = BenchItemModels(kKinds);
    EquipmentModel* crane = Place(models[1], Vector3(0.0f), 0, editor);
    (*crane->ItemParameters())[1] = 200;
    const SceneContext context = SceneContext::Of(&editor);
    crane->Rebuild(context);
    TimeRebuilds(state, [&] { crane->CreateChildObjects(context); });
    state.counters["stacks"] = static_cast<double>(editor.table.Count());
    FrameLoop::Reset();
}

// 2,000 halls, the four kinds in turn, 50 a row, every crane with its
// stacks and playing; a camera overlooking them all.
void AnimatingLayout(BenchEditor& editor)
{
    const auto models = BenchItemModels(kKinds);
    const SceneContext context = SceneContext::Of(&editor);
    for (int i = 0; i < 2000; ++i) {
        const Vector3 at(static_cast<float>(i % 50) * 30.0f - 735.0f, 0.0f, static_cast<float>(i / 50) * 45.0f - 877.5f);
        const std::size_t kind = static_cast<std::size_t>(i % 4);
        EquipmentModel* info = Place(models[kind], at, i, editor);
        if (kind != 0) {
            info->CreateChildObjects(context);
            info->PlayAnimations(true);
        }
    }
    OverlookingCamera(Vector3(0.0f, 900.0f, -1000.0f), 4000.0f);
}

void BM_TwoThousandHallsUpdate(benchmark::State& state)
{
    BenchEditor editor;
    TimeLayoutUpdate(state, [&] { AnimatingLayout(editor); });
    state.counters["stacks"] = static_cast<double>(editor.table.Count());
}

void BM_TwoThousandHallsDrawn(benchmark::State& state)
{
    BenchEditor editor;
    TimeLayoutDrawn(state, [&] { AnimatingLayout(editor); });
}

} // namespace

BENCHMARK(BM_HallRebuild)
    ->ArgNames({"kind", "size"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 200}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChildStacksAtSpan200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwoThousandHallsUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoThousandHallsDrawn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
