// The conveyors' hot paths: one rebuild of each kind at its catalogue length
// and at 200 m; one frame of 2,000 conveyors of the four kinds, all
// animating, headless (the CPU side of the frame); and the same frame drawn
// in the desktop window at 1280 x 720 under Mesa's software renderer.

#include "bench/support/BenchItems.h"
#include "bench/support/BenchWindow.h"
#include "editor/items/Item_Info.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "equipment/conveyors/ConveyorItemModels.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using ModelBuilder = GameObject* (*)(Transform*);
const std::array<ModelBuilder, 4> kKinds{BuildTransportadorModel, BuildRollerConveyorModel, BuildCVColchonesModel,
                                         BuildTransportadorSalidaModel};

Item_Info* Place(const GameObject* model, const Vector3& position, int n)
{
    GameObject* item = Instantiate(model);
    item->transform()->localPosition = position;
    auto* info = item->GetComponent<Item_Info>();
    info->SetIDs("conveyor-" + std::to_string(n), "");
    info->ApplyParameters();
    return info;
}

// Range 0: the kind (as kKinds); range 1: the length, 0 for the catalogue's.
void BM_Rebuild(benchmark::State& state)
{
    FrameLoop::Reset();
    const auto models = BenchItemModels(kKinds);
    Item_Info* info = Place(models[static_cast<std::size_t>(state.range(0))], Vector3(0.0f), 0);
    if (state.range(1) > 0)
        (*info->ItemParameters())[0] = static_cast<std::int32_t>(state.range(1));
    TimeRebuilds(state, [&] { info->ApplyParameters(); });
    state.counters["parts"] = info->transform()->childCount();
    FrameLoop::Reset();
}

// 2,000 conveyors at their catalogue lengths, the four kinds in turn, 50 a
// row, all playing; a camera overlooking them all.
void AnimatingLayout()
{
    const auto models = BenchItemModels(kKinds);
    for (int i = 0; i < 2000; ++i) {
        const Vector3 at(static_cast<float>(i % 50) * 7.0f - 171.5f, 0.0f, static_cast<float>(i / 50) * 12.0f - 234.0f);
        Place(models[static_cast<std::size_t>(i % 4)], at, i)->PlayAnimations(true);
    }
    OverlookingCamera(Vector3(0.0f, 330.0f, -360.0f), 2000.0f);
}

void BM_TwoThousandAnimatingConveyorsUpdate(benchmark::State& state)
{
    TimeLayoutUpdate(state, AnimatingLayout);
}

void BM_TwoThousandAnimatingConveyorsDrawn(benchmark::State& state)
{
    TimeLayoutDrawn(state, AnimatingLayout);
}

} // namespace

BENCHMARK(BM_Rebuild)
    ->ArgNames({"kind", "length"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 200}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwoThousandAnimatingConveyorsUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoThousandAnimatingConveyorsDrawn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
