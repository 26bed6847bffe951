// The halls' hot paths: one rebuild of the building and of each crane hall
// at its catalogue default and at 200 m (span, width and depth, with a
// block length of 200); the crane's child stacks laid over a 200 m span;
// one frame of 2,000 buildings and crane halls with their stacks, every
// crane animating, headless (the CPU side of the frame); and the same frame
// drawn in the desktop window at 1280 x 720 under Mesa's software renderer.

#include "bench/support/BenchWindow.h"
#include "editor/items/ItemDictionary.h"
#include "editor/items/ItemScene.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/sdl/SdlGlBackend.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "equipment/halls/HallItemModels.h"
#include "equipment/halls/Item_Info_Grua.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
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
    std::string CreateNewGuid() override
    {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "00000000-0000-4000-8000-%012d", ++guids);
        return buffer;
    }
};

std::array<GameObject*, 4> Models()
{
    GameObject* container = GameObject::Create("ItemModels");
    container->SetActive(false);
    std::array<GameObject*, 4> models{};
    for (std::size_t k = 0; k < kKinds.size(); ++k)
        models[k] = kKinds[k](container->transform());
    return models;
}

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
    const auto models = Models();
    EquipmentModel* info = Place(models[static_cast<std::size_t>(state.range(0))], Vector3(0.0f), 0, editor);
    if (state.range(1) > 0) {
        std::vector<std::int32_t>& p = *info->ItemParameters();
        const auto big = static_cast<std::int32_t>(state.range(1));
        p = state.range(0) == 0 ? std::vector<std::int32_t>{big, big, 8, 0} : std::vector<std::int32_t>{2, big, big, 1};
    }
    const SceneContext context = SceneContext::Of(&editor);
    for (auto _ : state) {
        info->Rebuild(context);
        state.PauseTiming();
        FrameLoop::RunFrame(1.0f / 60.0f);
        state.ResumeTiming();
    }
    state.counters["parts"] = static_cast<double>(info->gameObject()->GetComponentsInChildren<Transform>().size());
    FrameLoop::Reset();
}

// The stacks of a double-supported crane over a 200 m span.
void BM_ChildStacksAtSpan200(benchmark::State& state)
{
    FrameLoop::Reset();
    BenchEditor editor;
    const auto models = Models();
    EquipmentModel* crane = Place(models[1], Vector3(0.0f), 0, editor);
    (*crane->ItemParameters())[1] = 200;
    const SceneContext context = SceneContext::Of(&editor);
    crane->Rebuild(context);
    for (auto _ : state) {
        crane->CreateChildObjects(context);
        state.PauseTiming();
        FrameLoop::RunFrame(1.0f / 60.0f);
        state.ResumeTiming();
    }
    state.counters["stacks"] = static_cast<double>(editor.table.Count());
    FrameLoop::Reset();
}

// 2,000 halls, the four kinds in turn, 50 a row, every crane with its
// stacks and playing; a camera overlooking them all.
void AnimatingLayout(BenchEditor& editor)
{
    const auto models = Models();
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
    GameObject* eye = GameObject::Create("Main Camera");
    eye->tag = "MainCamera";
    eye->transform()->localPosition = Vector3(0.0f, 900.0f, -1000.0f);
    eye->transform()->LookAt(Vector3(0.0f));
    auto* camera = eye->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SOLID_COLOR;
    camera->farClipPlane = 4000.0f;
}

void BM_TwoThousandHallsUpdate(benchmark::State& state)
{
    FrameLoop::Reset();
    BenchEditor editor;
    AnimatingLayout(editor);
    FrameLoop::RunFrames(3, 1.0f / 60.0f);
    for (auto _ : state)
        FrameLoop::RunFrame(1.0f / 60.0f);
    state.counters["stacks"] = static_cast<double>(editor.table.Count());
    FrameLoop::Reset();
}

void BM_TwoThousandHallsDrawn(benchmark::State& state)
{
    std::unique_ptr<SdlGlBackend> window = OpenBenchWindow(state);
    if (!window)
        return;
    BenchEditor editor;
    AnimatingLayout(editor);
    TimeFrames(state, *window);
    state.counters["drawCalls"] = window->stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(window->stats().triangles);
    state.SetLabel(window->rendererName());
    window->Close();
    FrameLoop::Reset();
}

} // namespace

BENCHMARK(BM_HallRebuild)
    ->ArgNames({"kind", "size"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 200}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChildStacksAtSpan200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwoThousandHallsUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoThousandHallsDrawn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
