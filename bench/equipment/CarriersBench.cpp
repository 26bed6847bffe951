// The rail carriers' hot paths: one rebuild of the cart, the shuttle, the
// lift table and the ramp at their catalogue values (3 rack levels) and at a
// 200 m span (the cart, the lift table and the ramp with a 200 m block, the
// lift table and the ramp with 10 levels); one frame of 2,000 carriers, the
// four kinds in turn, all travelling, headless (the CPU side of the frame);
// and the same frame drawn in the desktop window at 1280 x 720 under Mesa's
// software renderer.

#include "bench/support/BenchItems.h"
#include "bench/support/BenchWindow.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "equipment/carriers/CarrierItemModels.h"
#include "equipment/common/EquipmentModel.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

using ModelBuilder = GameObject* (*)(Transform*);
const std::array<ModelBuilder, 4> kCarriers{BuildCartModel, BuildShuttleModel, BuildMesaElevadoraModel, BuildRampaModel};
// The layout settings the catalogue carriers follow.
constexpr float kLayoutBlockLength = 12.0f;
constexpr float kLayoutRackLevels = 3.0f;

SceneContext Editor(float blockLength)
{
    SceneContext scene;
    scene.kind = SceneContext::Kind::EDITOR;
    scene.blockLength = blockLength;
    scene.rackLevels = kLayoutRackLevels;
    return scene;
}

EquipmentModel* Place(const GameObject* model, const Vector3& position, int n)
{
    GameObject* item = Instantiate(model);
    item->transform()->localPosition = position;
    auto* info = item->GetComponent<EquipmentModel>();
    info->SetIDs("carrier-" + std::to_string(n), "");
    info->Rebuild(Editor(kLayoutBlockLength));
    return info;
}

// Range 0: the kind (as kCarriers); range 1: the span (and the cart's block
// length, and 10 levels), 0 for the catalogue's.
void BM_CarrierRebuild(benchmark::State& state)
{
    FrameLoop::Reset();
    const auto models = BenchItemModels(kCarriers);
    EquipmentModel* info = Place(models[static_cast<std::size_t>(state.range(0))], Vector3(0.0f), 0);
    if (state.range(1) > 0) {
        (*info->ItemParameters())[0] = static_cast<std::int32_t>(state.range(1));
        (*info->ItemParameters())[1] = static_cast<std::int32_t>(state.range(1));
        (*info->ItemParameters())[2] = 10; // the lift table's and the ramp's levels
    }
    const SceneContext scene = Editor(kLayoutBlockLength);
    TimeRebuilds(state, [&] { info->Rebuild(scene); });
    state.counters["parts"] = static_cast<double>(info->gameObject()->GetComponentsInChildren<Transform>().size());
    FrameLoop::Reset();
}

// 2,000 carriers at their catalogue values, the four kinds in turn, 40 a
// row, all playing; a camera overlooking them all.
void TravellingLayout()
{
    const auto models = BenchItemModels(kCarriers);
    for (int i = 0; i < 2000; ++i) {
        const Vector3 at(static_cast<float>(i % 40) * 16.0f - 312.0f, 0.0f, static_cast<float>(i / 40) * 15.0f - 367.5f);
        Place(models[static_cast<std::size_t>(i % 4)], at, i)->PlayAnimations(true);
    }
    OverlookingCamera(Vector3(0.0f, 520.0f, -560.0f), 2000.0f);
}

void BM_TwoThousandTravellingCarriersUpdate(benchmark::State& state)
{
    TimeLayoutUpdate(state, TravellingLayout);
}

void BM_TwoThousandTravellingCarriersDrawn(benchmark::State& state)
{
    TimeLayoutDrawn(state, TravellingLayout);
}

} // namespace

BENCHMARK(BM_CarrierRebuild)
    ->ArgNames({"kind", "span"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 200}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwoThousandTravellingCarriersUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoThousandTravellingCarriersDrawn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
