// The viewer's hot paths: opening a configuration of 10,000 items with a
// 2048 x 2048 floor picture (the scene built to the end of its creation
// step: record read, picture decoded, settings, map and items), one frame of
// that scene in the desktop window under Mesa's software renderer at
// 1280 x 720, and the touch handling of a frame (camera and pin step) through
// one-finger, double-tap and two-finger gestures.

#include "bench/support/BenchLayout.h"
#include "bench/support/BenchWindow.h"
#include "editor/items/ItemModelRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/sdl/GlApi.h"
#include "engine/platform/sdl/SdlGlBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "services/LayoutRecord.h"
#include "services/hub/Managers.h"
#include "services/hub/SceneNames.h"
#include "services/session/SessionManager.h"
#include "viewer/CameraViewer.h"
#include "viewer/GeneralManagerUser.h"
#include "viewer/ItemManagerUser.h"
#include "viewer/ViewerScene.h"

#include <benchmark/benchmark.h>

#include <memory>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// 10,000 items 3 m apart on a 300 x 300 map; every tenth a parent of the next
// nine (the viewer keeps them all top-level).
std::vector<std::uint8_t> LargeLayout()
{
    return SerializeSaveData(GridLayout(10000, [](int i, Item& item, float x, float z) {
        const bool parent = i % 10 == 0;
        item.SetIDs(BenchGuid(i), parent ? std::string() : BenchGuid(i - i % 10));
        item.SetValues(parent ? ItemType::TURNING_TABLE : ItemType::MODEL1, ItemText("Item " + std::to_string(i)),
                       ItemText("Description of item " + std::to_string(i) + ", as long as the ones in real layouts"), std::array<float, 3>{x, 0.0f, z},
                       std::array<float, 3>{0.0f, 0.0f, 0.0f},
                       std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1, 0, 0, 0}),
                       std::make_shared<std::vector<ItemText>>());
    }));
}

// A 2048 x 2048 picture of noise (so that it does not compress away).
std::vector<std::uint8_t> LargePicture()
{
    std::vector<std::uint8_t> rgba(std::size_t(2048) * 2048 * 4);
    std::mt19937 random(7);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        const std::uint32_t v = random();
        rgba[i] = static_cast<std::uint8_t>(v);
        rgba[i + 1] = static_cast<std::uint8_t>(v >> 8);
        rgba[i + 2] = static_cast<std::uint8_t>(v >> 16);
        rgba[i + 3] = 255;
    }
    return Texture(2048, 2048, std::move(rgba)).EncodePNG();
}

// The hub pieces the viewer reads: the scene names and the session with the
// current configuration.
void Hub(const std::vector<std::uint8_t>& layout, const std::vector<std::uint8_t>& picture)
{
    Managers::ResetStatics();
    SessionManager::ResetStatics();
    GameObject* go = GameObject::Create("Managers");
    go->SetActive(false);
    Managers* hub = go->AddComponent<Managers>();
    hub->sceneNames = go->AddComponent<SceneNames>();
    hub->sessionManager = go->AddComponent<SessionManager>();
    go->SetActive(true);
    Configuracion c;
    c.uuid = "5b1e0c2f-1111-4a5e-9f00-000000000001";
    c.binario_escena = layout;
    c.binario_imagen = picture;
    hub->sessionManager->CurrentConfiguracion(c);
    SceneManager::RegisterScene(SceneNames().userSceneName, BuildViewerScene);
}

void BM_OpenTenThousandItemsWithPicture(benchmark::State& state)
{
    FrameLoop::Reset();
    const std::vector<std::uint8_t> layout = LargeLayout();
    const std::vector<std::uint8_t> picture = LargePicture();
    Hub(layout, picture);
    for (auto _ : state) {
        SceneManager::LoadScene(SceneNames().userSceneName); // built through the creation step
        state.PauseTiming();
        if (GeneralManagerUser::Instance()->itemManagerUser->ItemDictionary().Count() != 10000)
            state.SkipWithError("not every item was spawned");
        GeneralManagerUser::ResetCache();
        FrameLoop::RunFrame(0.0f);
        state.ResumeTiming();
    }
    state.counters["recordMB"] = static_cast<double>(layout.size()) / 1e6;
    state.counters["pictureMB"] = static_cast<double>(picture.size()) / 1e6;
    GeneralManagerUser::ResetCache();
    FrameLoop::Reset();
    Managers::ResetStatics();
    SessionManager::ResetStatics();
}

void BM_ViewerFrameTenThousandItemsInView(benchmark::State& state)
{
    std::unique_ptr<SdlGlBackend> window = OpenBenchWindow(state);
    if (!window)
        return;
    SdlGlBackend& backend = *window;
    Hub(LargeLayout(), LargePicture());
    SceneManager::LoadScene(SceneNames().userSceneName);
    GeneralManagerUser* manager = GeneralManagerUser::Instance();
    Transform* eye = manager->cameraViewer->perspectiveCamera->transform();
    eye->SetPosition(Vector3(0.0f, 190.0f, -190.0f));
    eye->SetEulerAngles(Vector3(45.0f, 0.0f, 0.0f));
    TimeFrames(state, backend);
    state.counters["drawCalls"] = backend.stats().drawCalls;
    state.counters["instances"] = backend.stats().instances;
    state.counters["triangles"] = static_cast<double>(backend.stats().triangles);
    state.SetLabel(backend.rendererName());
    backend.Close();
    GeneralManagerUser::ResetCache();
    FrameLoop::Reset();
    Managers::ResetStatics();
    SessionManager::ResetStatics();
}

Touch Finger(int id, Vector2 p, Vector2 d, TouchPhase phase, int taps)
{
    Touch t;
    t.fingerId = id;
    t.position = p;
    t.deltaPosition = d;
    t.phase = phase;
    t.tapCount = taps;
    return t;
}

void BM_TouchHandlingPerFrame(benchmark::State& state)
{
    FrameLoop::Reset();
    Screen::SetSize(1280, 720);
    Hub(LargeLayout(), {});
    SceneManager::LoadScene(SceneNames().userSceneName);
    GeneralManagerUser* manager = GeneralManagerUser::Instance();
    CameraViewer* camera = manager->cameraViewer.get();
    ItemManagerUser* items = manager->itemManagerUser.get();
    items->MeasureModeButton(true);
    FrameLoop::RunFrame(1.0f / 60.0f);
    int frame = 0;
    for (auto _ : state) {
        // A cycle of a one-finger drag, a double tap on the floor (pin step
        // with its ray cast) and a two-finger pinch with a twist.
        const int phase = frame % 30;
        std::vector<Touch>& touches = Input::feed().touches;
        touches.clear();
        if (phase < 10) {
            touches.push_back(Finger(0, Vector2(600.0f + phase * 4.0f, 360.0f), Vector2(4, 1), TouchPhase::MOVED, 1));
        } else if (phase < 20) {
            touches.push_back(Finger(0, Vector2(640.0f, 300.0f), Vector2(0.0f), TouchPhase::STATIONARY, 2));
        } else {
            const float s = static_cast<float>(phase - 20);
            touches.push_back(Finger(0, Vector2(540.0f - s * 3, 360.0f + s), Vector2(-3, 1), TouchPhase::MOVED, 1));
            touches.push_back(Finger(1, Vector2(740.0f + s * 3, 360.0f - s), Vector2(3, -1), TouchPhase::MOVED, 1));
        }
        Input::NewFrame();
        const auto start = std::chrono::steady_clock::now();
        camera->HandleTouches(Input::touches());
        items->HandleInput();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        ++frame;
    }
    GeneralManagerUser::ResetCache();
    FrameLoop::Reset();
    Managers::ResetStatics();
    SessionManager::ResetStatics();
}

} // namespace

BENCHMARK(BM_OpenTenThousandItemsWithPicture)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ViewerFrameTenThousandItemsInView)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_TouchHandlingPerFrame)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(1.0);
