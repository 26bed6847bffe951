// The placement hot paths over a layout of 10,000 placed items: one frame of
// the item manager with a snapping ghost over the floor (the floor ray, the
// snap, the physics step's trigger contacts of the ghost and the drop
// permission), and one save of the whole layout (the records, the layout
// record's encoding and the configuration's update in a real database file).

#include "bench/support/BenchEditor.h"
#include "bench/support/BenchHub.h"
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
#include "engine/scene/Transform.h"
#include "services/LayoutRecord.h"
#include "services/database/DataService.h"
#include "services/database/DatabaseManager.h"
#include "services/hub/HubBuilder.h"
#include "services/hub/Managers.h"
#include "services/session/SessionManager.h"
#include "services/session/SessionServicesBuilder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

namespace {

constexpr int kItems = 10000;

// The editor scene with the 10,000 items placed, its panels closed.
GeneralManager* EditorWithItems() { return EditorWithLayout(StandInGrid(kItems)); }

void BM_GhostFrameOverTenThousandItems(benchmark::State& state)
{
    FrameLoop::Reset();
    GeneralManager::ResetCache();
    GeneralManager* manager = EditorWithItems();
    ItemManager* items = manager->itemManager.get();
    Transform* eye = manager->cameraEditor->perspectiveCamera->transform();
    eye->SetPosition(Vector3(0.0f, 60.0f, -60.0f));
    eye->SetEulerAngles(Vector3(45.0f, 0.0f, 0.0f));
    items->SnapButton(true);
    items->ToggleState(true);
    items->SetSpawnIndex(static_cast<int>(ItemType::MODEL1));
    items->SpawnGhost();
    int frame = 0;
    int colliding = 0;
    for (auto _ : state) {
        // The pointer sweeps across the rows of items.
        Input::feed().pointer = Vector2(400.0f + static_cast<float>(frame % 200) * 2.5f, 360.0f);
        Input::NewFrame();
        const auto start = std::chrono::steady_clock::now();
        Physics::Step();
        items->Update();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        colliding += items->ghostColliding() ? 1 : 0;
        ++frame;
    }
    if (!items->cursorOnPlayArea())
        state.SkipWithError("the pointer ray missed the floor");
    state.counters["items"] = static_cast<double>(items->itemDictionary.Count());
    state.counters["collidingFrames"] = colliding;
    GeneralManager::ResetCache();
    FrameLoop::Reset();
}

void BM_SaveTenThousandItems(benchmark::State& state)
{
    FrameLoop::Reset();
    GeneralManager::ResetCache();
    Managers::ResetStatics();
    SessionManager::ResetStatics();
    GeneralManager* manager = EditorWithItems();

    BenchHub bench("placement");
    Managers* hub = bench.hub;
    DataService& data = bench.data();
    Configuracion c;
    c.uuid = "5a1e0000-0000-4000-8000-000000000001";
    c.nombre = "Bench";
    c.id = -1;
    c.version = -1;
    c.binario_escena = SerializeSaveData(manager->saveData);
    data.CreateConfiguracion(c);
    hub->sessionManager->CurrentConfiguracion(*data.CheckUUIDConfiguracion(c.uuid));

    ItemManager* items = manager->itemManager.get();
    std::size_t bytes = 0;
    for (auto _ : state) {
        items->SaveItems();
        bytes = hub->sessionManager->currentConfiguracion->binario_escena->size();
    }
    const auto stored = data.CheckUUIDConfiguracion(c.uuid);
    if (!stored || !stored->binario_escena || DeserializeSaveData(*stored->binario_escena).itemSaveDictionary.Count()
            != static_cast<std::size_t>(kItems))
        state.SkipWithError("the layout was not stored");
    state.counters["items"] = kItems;
    state.counters["bytes"] = static_cast<double>(bytes);
    GeneralManager::ResetCache();
    FrameLoop::Reset();
}

} // namespace

BENCHMARK(BM_GhostFrameOverTenThousandItems)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_SaveTenThousandItems)->Unit(benchmark::kMillisecond)->MinTime(2.0);
