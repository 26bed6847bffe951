// The foam line's, the stations' and the site kinds' hot paths: one rebuild
// of each kind at its catalogue values and, where a parameter sets how much
// it builds, at a large one (foaming machine 500 m, slitter blocks of
// 200 m); one frame of 2,000 items of these kinds, all animating, headless
// (the CPU side of the frame); and the same frame drawn in the desktop
// window at 1280 x 720 under Mesa's software renderer.

#include "bench/support/BenchItems.h"
#include "bench/support/BenchWindow.h"
#include "editor/items/Item_Info.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "equipment/foamline/FoamMachineModels.h"
#include "equipment/foamline/LooperModel.h"
#include "equipment/site/SiteModels.h"
#include "equipment/stations/StationModels.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using ModelBuilder = GameObject* (*)(Transform*);
struct Kind {
    ModelBuilder build;
    std::int32_t large; // p0 of the large case, 0 where there is none
};
const std::array<Kind, 14> kKinds{{
    {FoamMachineModels::BuildEspumadora, 500}, {FoamMachineModels::BuildSlitter, 200},
    {FoamMachineModels::BuildFoamCrusher, 0}, {FoamMachineModels::BuildTanque, 0},
    {LooperModel::Build, 0},
    {StationModels::BuildCVGiratorio, 0}, {StationModels::BuildTurningTable, 0}, {StationModels::BuildTapeEdge, 0},
    {StationModels::BuildModel1, 0}, {StationModels::BuildModel2, 0}, {StationModels::BuildPopUp, 0},
    {SiteModels::BuildCamion8m, 0}, {SiteModels::BuildCamion16m, 0}, {SiteModels::BuildOperario, 0},
}};
// The slitter's catalogue length follows the layout, which a headless
// rebuild does not read: its default case takes the usual 12 m.
constexpr std::size_t kSlitter = 1;
constexpr std::int32_t kLayoutBlockLength = 12;

std::vector<GameObject*> Models()
{
    std::vector<ModelBuilder> builders;
    for (const Kind& k : kKinds)
        builders.push_back(k.build);
    return BenchItemModels(builders);
}

Item_Info* Place(const GameObject* model, std::size_t kind, const Vector3& position, int n)
{
    GameObject* item = Instantiate(model);
    item->transform()->localPosition = position;
    auto* info = item->GetComponent<Item_Info>();
    info->SetIDs("item-" + std::to_string(n), "");
    if (kind == kSlitter)
        (*info->ItemParameters())[0] = kLayoutBlockLength;
    info->ApplyParameters();
    return info;
}

// Range 0: the kind (as kKinds); range 1: 1 for its large case (the kinds that have one).
void BM_FoamLineRebuild(benchmark::State& state)
{
    const auto kind = static_cast<std::size_t>(state.range(0));
    FrameLoop::Reset();
    const auto models = Models();
    Item_Info* info = Place(models[kind], kind, Vector3(0.0f), 0);
    if (state.range(1) == 1)
        (*info->ItemParameters())[0] = kKinds[kind].large;
    TimeRebuilds(state, [&] { info->ApplyParameters(); });
    state.counters["parts"] = info->transform()->childCount();
    FrameLoop::Reset();
}

// 2,000 items, the kinds in turn, 50 a row 8 m apart, rows 46 m
// apart (a foaming machine is 40 m long), all playing; the worker roaming;
// a camera overlooking them all.
void AnimatingLayout()
{
    const auto models = Models();
    for (int i = 0; i < 2000; ++i) {
        const auto kind = static_cast<std::size_t>(i) % kKinds.size();
        const Vector3 at(static_cast<float>(i % 50) * 8.0f - 196.0f, 0.0f, static_cast<float>(i / 50) * 46.0f - 897.0f);
        Item_Info* info = Place(models[kind], kind, at, i);
        if (kKinds[kind].build == SiteModels::BuildOperario) {
            (*info->ItemParameters())[2] = 1;
            info->ApplyParameters();
        }
        info->PlayAnimations(true);
    }
    OverlookingCamera(Vector3(0.0f, 900.0f, -1100.0f), 4000.0f);
}

void BM_TwoThousandAnimatingFoamLineItemsUpdate(benchmark::State& state)
{
    TimeLayoutUpdate(state, AnimatingLayout);
}

void BM_TwoThousandAnimatingFoamLineItemsDrawn(benchmark::State& state)
{
    TimeLayoutDrawn(state, AnimatingLayout);
}

} // namespace

BENCHMARK(BM_FoamLineRebuild)
    ->ArgNames({"kind", "large"})
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (std::size_t k = 0; k < kKinds.size(); ++k) {
            b->Args({static_cast<std::int64_t>(k), 0});
            if (kKinds[k].large != 0)
                b->Args({static_cast<std::int64_t>(k), 1});
        }
    })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwoThousandAnimatingFoamLineItemsUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoThousandAnimatingFoamLineItemsDrawn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
