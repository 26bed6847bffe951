// The cutters' hot paths: one rebuild of each of the four (the base reset,
// the blocks of a cut under way destroyed, the moving part taken again),
// timed mid-cut; one frame of 2,000 cutters, the four kinds in turn, all
// cutting, headless (the CPU side of the frame, blocks made and destroyed
// as they go); and the same frame drawn in the desktop window at 1280 x 720
// under Mesa's software renderer.

#include "bench/support/BenchItems.h"
#include "bench/support/BenchWindow.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "equipment/common/EquipmentModel.h"
#include "equipment/foamline/CutterItemModels.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace {

using ModelBuilder = GameObject* (*)(Transform*);
const std::array<ModelBuilder, 4> kCutters{CutterItemModels::BuildCortadorK1, CutterItemModels::BuildCortadorT1,
    CutterItemModels::BuildCortadorT8, CutterItemModels::BuildCortadorW22};

EquipmentModel* Place(const GameObject* model, const Vector3& position, int n)
{
    GameObject* item = Instantiate(model);
    item->transform()->localPosition = position;
    auto* info = item->GetComponent<EquipmentModel>();
    info->SetIDs("cutter-" + std::to_string(n), "");
    info->ApplyParameters();
    return info;
}

// Range 0: the kind (as kCutters). Each rebuild finds a cut under way: the
// untimed frame after the last one made the cutter's first blocks.
void BM_CutterRebuild(benchmark::State& state)
{
    FrameLoop::Reset();
    const auto models = BenchItemModels(kCutters);
    EquipmentModel* info = Place(models[static_cast<std::size_t>(state.range(0))], Vector3(0.0f), 0);
    TimeRebuilds(state, [&] {
        info->ApplyParameters();
        info->PlayAnimations(true);
    });
    state.counters["parts"] = static_cast<double>(info->gameObject()->GetComponentsInChildren<Transform>().size());
    FrameLoop::Reset();
}

// 2,000 cutters, the four kinds in turn, 50 a row 9 m apart, rows 15 m
// apart (the layer cutter is 13 m long), all playing; a camera overlooking
// them all.
void CuttingLayout()
{
    const auto models = BenchItemModels(kCutters);
    for (int i = 0; i < 2000; ++i) {
        const Vector3 at(static_cast<float>(i % 50) * 9.0f - 220.5f, 0.0f, static_cast<float>(i / 50) * 15.0f - 292.5f);
        Place(models[static_cast<std::size_t>(i) % kCutters.size()], at, i)->PlayAnimations(true);
    }
    OverlookingCamera(Vector3(0.0f, 420.0f, -460.0f), 2000.0f);
}

void BM_TwoThousandCuttingCuttersUpdate(benchmark::State& state)
{
    TimeLayoutUpdate(state, CuttingLayout);
}

void BM_TwoThousandCuttingCuttersDrawn(benchmark::State& state)
{
    TimeLayoutDrawn(state, CuttingLayout);
}

} // namespace

BENCHMARK(BM_CutterRebuild)->ArgName("kind")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwoThousandCuttingCuttersUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoThousandCuttingCuttersDrawn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
