// The selection hot paths: a frame of the rubber band over a layout of
// 10,000 placed items while its members stay the same, a frame in which 100
// items join it (the group's ghost is made again), and one drop that copies
// a held group of 1,000 items.

#include "bench/support/BenchEditor.h"
#include "bench/support/BenchLayout.h"
#include "editor/CameraEditor.h"
#include "editor/EditorScene.h"
#include "editor/GeneralManager.h"
#include "editor/ItemManager.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// The editor scene with the items placed, its panels closed, seen from the
// top camera (a band there is a rectangle of the floor).
ItemManager* EditorWith(int count)
{
    FrameLoop::Reset();
    GeneralManager::ResetCache();
    GeneralManager* manager = EditorWithLayout(StandInGrid(count));
    manager->cameraEditor->SwitchCameraMode();
    FrameLoop::RunFrame(0.0f);
    return manager->itemManager.get();
}

Vector2 ScreenOf(ItemManager* items, const Vector3& world)
{
    const Vector3 s = items->editorCamera->currentActiveCamera->WorldToScreenPoint(world);
    return Vector2(s.x, s.y);
}

// One item-manager frame with the pointer at `pointer`; returns its seconds.
double TimedFrame(ItemManager* items, Vector2 pointer)
{
    Input::feed().pointer = pointer;
    Input::NewFrame();
    Physics::Step();
    const auto start = std::chrono::steady_clock::now();
    items->Update();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// LeftCtrl held and the primary button pressed at the floor's (0, 0).
void StartBand(ItemManager* items)
{
    Input::feed().SetKey(KeyCode::LEFT_CONTROL, true);
    Input::feed().SetMouseButton(0, true);
    TimedFrame(items, ScreenOf(items, Vector3(0.0f)));
}

void TearDown()
{
    Input::feed().SetMouseButton(0, false);
    Input::feed().SetKey(KeyCode::LEFT_CONTROL, false);
    GeneralManager::ResetCache();
    FrameLoop::Reset();
}

// Items at 1.5 m to 28.5 m in x and z: a 10 x 10 block of the grid.
const Vector3 kHundredCorner(30.0f, 0.0f, 30.0f);
const Vector3 kEmptyCorner(1.0f, 0.0f, 1.0f);

void BM_BandFrameOverTenThousandItems(benchmark::State& state)
{
    ItemManager* items = EditorWith(10000);
    StartBand(items);
    TimedFrame(items, ScreenOf(items, kHundredCorner));
    const std::size_t members = items->GroupSelection().size();
    for (auto _ : state)
        state.SetIterationTime(TimedFrame(items, ScreenOf(items, kHundredCorner)));
    if (items->GroupSelection().size() != members || !items->IsSelectingGroup())
        state.SkipWithError("the band's members changed");
    state.counters["items"] = static_cast<double>(items->itemDictionary.Count());
    state.counters["members"] = static_cast<double>(members);
    TearDown();
}

void BM_BandFrameWhereAHundredJoin(benchmark::State& state)
{
    ItemManager* items = EditorWith(10000);
    StartBand(items);
    double joined = 0;
    for (auto _ : state) {
        TimedFrame(items, ScreenOf(items, kEmptyCorner)); // they leave again, untimed
        const std::size_t before = items->GroupSelection().size();
        state.SetIterationTime(TimedFrame(items, ScreenOf(items, kHundredCorner)));
        joined = static_cast<double>(items->GroupSelection().size() - before);
    }
    if (joined != 100)
        state.SkipWithError("not a hundred joined");
    state.counters["joined"] = joined;
    TearDown();
}

void BM_DropCopyingAThousandItemGroup(benchmark::State& state)
{
    ItemManager* items = EditorWith(1000);
    std::vector<GameObject*> group;
    for (const auto& entry : items->itemDictionary)
        group.push_back(entry.item.get());
    items->SelectGroup(group);
    items->DuplicateItem();
    // Well clear of the group, rows of which lie below z = -120.
    const Vector2 free = ScreenOf(items, Vector3(0.0f, 0.0f, 30.0f));
    TimedFrame(items, free);
    std::size_t copies = 0;
    for (auto _ : state) {
        Input::feed().SetMouseButton(0, true);
        state.SetIterationTime(TimedFrame(items, free));
        Input::feed().SetMouseButton(0, false);
        // The copies go again, so that the next drop lands on free floor.
        std::vector<std::string> added;
        for (const auto& entry : items->itemDictionary.Entries())
            if (entry.key.rfind("00000000-0000-4000-8000-", 0) != 0)
                added.push_back(entry.key);
        copies = added.size();
        for (const std::string& key : added) {
            GameObject* copy = items->itemDictionary.Get(key);
            items->itemDictionary.Remove(key);
            Destroy(copy);
        }
        FrameLoop::RunFrame(0.0f);
    }
    if (copies != group.size())
        state.SkipWithError("the drop did not copy the group");
    state.counters["copied"] = static_cast<double>(copies);
    TearDown();
}

} // namespace

BENCHMARK(BM_BandFrameOverTenThousandItems)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_BandFrameWhereAHundredJoin)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_DropCopyingAThousandItemGroup)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
