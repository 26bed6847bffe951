// The editor's hot paths: opening a configuration of 10,000 stand-in items
// (read the layout record, spawn the items, re-attach the children), one
// frame of the editor scene with those items in view in the desktop window
// under Mesa's software renderer at 1280 x 720, and the camera's input
// handling per frame.

#include "bench/support/BenchLayout.h"
#include "bench/support/BenchWindow.h"
#include "editor/CameraEditor.h"
#include "editor/EditorScene.h"
#include "editor/GeneralManager.h"
#include "editor/ItemManager.h"
#include "editor/items/ItemModelRegistry.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/input/Screen.h"
#include "engine/platform/sdl/GlApi.h"
#include "engine/platform/sdl/SdlGlBackend.h"
#include "engine/render/Camera.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "services/LayoutRecord.h"

#include <benchmark/benchmark.h>

#include <memory>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// 10,000 items 3 m apart on a 300 x 300 map: every tenth one a parent, the
// next nine its children, all of kinds that stand as boxes.
std::vector<std::uint8_t> LargeLayout()
{
    // The grid hands each item its index and its floor position; x and z go straight into the
    // item's position with y at 0, so the items stand on the floor.
    return SerializeSaveData(GridLayout(10000, [](int i, Item& item, float x, float z) {
        const bool hall = i % 10 == 0;
        // The parent's number is the index rounded down to a multiple of ten: item 27 names item
        // 20, while item 20 has an empty parent and stays a root.
        item.SetIDs(BenchGuid(i), hall ? std::string() : BenchGuid(i - i % 10));
        item.SetValues(hall ? ItemType::TURNING_TABLE : ItemType::MODEL1, ItemText("item"), ItemText(""),
                       std::array<float, 3>{x, 0.0f, z}, std::array<float, 3>{0.0f, 0.0f, 0.0f},
                       std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1, 0, 0, 0}),
                       std::make_shared<std::vector<ItemText>>());
    }));
}

// Only reading the record, preparing the dictionary and spawning are timed; each round's items are
// removed with the clock paused, so every round starts without the last one's objects.
void BM_OpenTenThousandItems(benchmark::State& state)
{
    FrameLoop::Reset();
    const std::vector<std::uint8_t> bytes = LargeLayout();
    GameObject* container = GameObject::Create("ItemModels");
    container->SetActive(false);
    std::vector<GameObject*> models = ItemModelRegistry::BuildItemModels(container->transform());
    ItemManager* manager = GameObject::Create("ItemManager")->AddComponent<ItemManager>();
    for (GameObject* m : models)
        manager->itemModels.emplace_back(m);
    for (auto _ : state) {
        SaveData d = DeserializeSaveData(bytes);
        manager->InitializeItemDictionary();
        manager->SpawnLoadedItems(d.blockLength, d.blocksPerRack, d.rackLevels, d.rackRows, d.mapWidth, d.mapHeight,
                                  d.itemSaveDictionary);
        state.PauseTiming();
        // Destroying the roots is enough, as children go with their parent: about 1,000 calls for
        // 10,000 items. Entries without a live object are skipped.
        for (const ItemDictionary::Entry& e : manager->itemDictionary)
            if (e.item && !e.item->transform()->parent())
                Destroy(e.item.get());
        // Destroy only queues the objects, so a frame has to run before the next round; its zero
        // time step moves nothing forward.
        FrameLoop::RunFrame(0.0f);
        state.ResumeTiming();
    }
    state.counters["items"] = 10000;
    FrameLoop::Reset();
}

// The editor scene (a new configuration: no hub), its panel closed, with the
// 10,000 items spawned.
GeneralManager* EditorWithItems()
{
    BuildEditorScene();
    // One frame lets the scene's Starts run before the manager and its panels are touched.
    FrameLoop::RunFrame(0.0f);
    GeneralManager* manager = GeneralManager::Instance();
    manager->settingsPanel->SetActive(false);
    manager->lockEditorPanel->SetActive(false);
    SaveData d = DeserializeSaveData(LargeLayout());
    // LoadValuesFromSavedData takes no argument, so the record must be stored in the manager
    // first.
    manager->saveData = d;
    manager->LoadValuesFromSavedData();
    manager->itemManager->SpawnLoadedItems(0, 0, 0, 0, 0, 0, d.itemSaveDictionary);
    manager->EnableGrid(true);
    return manager;
}

void BM_EditorFrameTenThousandItemsInView(benchmark::State& state)
{
    GeneralManager::ResetCache();
    std::unique_ptr<SdlGlBackend> window = OpenBenchWindow(state);
    if (!window)
        return;
    SdlGlBackend& backend = *window;
    GeneralManager* manager = EditorWithItems();
    Transform* eye = manager->cameraEditor->perspectiveCamera->transform();
    // Raised 190 and set back 190 with a 45 degree pitch, the camera looks at the origin: 190
    // forward over a drop of 190.
    eye->SetPosition(Vector3(0.0f, 190.0f, -190.0f));
    eye->SetEulerAngles(Vector3(45.0f, 0.0f, 0.0f));
    Input::feed().pointer = Vector2(640.0f, 360.0f);
    TimeFrames(state, backend);
    // The counters are read while the backend is still open, before Close below.
    state.counters["drawCalls"] = backend.stats().drawCalls;
    state.counters["instances"] = backend.stats().instances;
    state.counters["triangles"] = static_cast<double>(backend.stats().triangles);
    state.SetLabel(backend.rendererName());
    backend.Close();
    GeneralManager::ResetCache();
    FrameLoop::Reset();
}

void BM_CameraInputPerFrame(benchmark::State& state)
{
    FrameLoop::Reset();
    GeneralManager::ResetCache();
    // No window is opened here, so the screen size is set by hand; the pointer at 640, 360 is its
    // centre.
    Screen::SetSize(1280, 720);
    GeneralManager* manager = EditorWithItems();
    CameraEditor* camera = manager->cameraEditor.get();
    Input::feed().pointer = Vector2(640.0f, 360.0f);
    FrameLoop::RunFrame(1.0f / 60.0f);
    int frame = 0;
    for (auto _ : state) {
        // A drag over the floor with a wheel step now and then.
        const bool down = (frame % 20) < 15;
        Input::feed().SetMouseButton(0, down);
        // Over 20 frames the pointer goes from 600 to 676 in steps of 4, with the button held for
        // frames 0 to 14, then jumps back to 600 as the next press begins.
        Input::feed().pointer = Vector2(600.0f + static_cast<float>(frame % 20) * 4.0f, 360.0f);
        Input::feed().scroll = Vector2(0.0f, frame % 10 == 0 ? 1.0f : 0.0f);
        Input::NewFrame();
        const auto start = std::chrono::steady_clock::now();
        // Update is called directly, so neither the items' frame nor the input set-up above enters
        // the measured time.
        camera->Update();
        const auto end = std::chrono::steady_clock::now();
        // SetIterationTime expects seconds, which duration<double> gives.
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        ++frame;
    }
    GeneralManager::ResetCache();
    FrameLoop::Reset();
}

} // namespace

BENCHMARK(BM_OpenTenThousandItems)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// Wall-clock time is used because the software renderer may draw on other threads, whose work this
// thread's CPU time would miss.
BENCHMARK(BM_EditorFrameTenThousandItemsInView)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
// UseManualTime makes the benchmark report the times passed to SetIterationTime.
BENCHMARK(BM_CameraInputPerFrame)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(1.0);
