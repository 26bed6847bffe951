#pragma once

// The desktop window the frame benchmarks draw into: hidden, 1280 x 720, on
// the private X server under Mesa's software renderer, and the frames they
// time.

#include "engine/loop/FrameLoop.h"
#include "engine/platform/sdl/GlApi.h"
#include "engine/platform/sdl/SdlGlBackend.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/engine/platform/sdl/XvfbDisplay.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

// The open window on a fresh frame loop, or null with the benchmark marked
// skipped (no X server, or no window could be opened on it).
inline std::unique_ptr<SdlGlBackend> OpenBenchWindow(benchmark::State& state)
{
    const XvfbDisplay& display = XvfbDisplay::Get();
    if (!display.ok()) {
        state.SkipWithError(display.error().c_str());
        return nullptr;
    }
    FrameLoop::Reset();
    SdlGlOptions options;
    options.width = 1280;
    options.height = 720;
    options.hidden = true;
    auto backend = std::make_unique<SdlGlBackend>(options);
    std::string error;
    if (!backend->Open(error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    return backend;
}

// Three untimed frames (uploads and the first layout pass), then one timed
// frame per iteration, each waited for until drawn.
inline void TimeFrames(benchmark::State& state, SdlGlBackend& backend)
{
    for (int i = 0; i < 3; ++i) {
        backend.PumpEvents();
        FrameLoop::RunFrame(1.0f / 60.0f);
        backend.Present();
    }
    for (auto _ : state) {
        backend.PumpEvents();
        FrameLoop::RunFrame(1.0f / 60.0f);
        backend.Present();
        gl.Finish();
    }
}

// The main camera at `eye`, looking at the origin, seeing `farClip` metres.
inline Camera* OverlookingCamera(const Vector3& eye, float farClip)
{
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->transform()->localPosition = eye;
    camera->transform()->LookAt(Vector3(0.0f));
    auto* c = camera->AddComponent<Camera>();
    c->clearFlags = CameraClearFlags::SOLID_COLOR;
    c->farClipPlane = farClip;
    return c;
}

// The frames of the scene `layout` builds, drawn in the window (the
// benchmark skipped without one), with the draw calls and triangles of the
// last frame and the renderer's name.
inline void TimeLayoutDrawn(benchmark::State& state, const std::function<void()>& layout)
{
    std::unique_ptr<SdlGlBackend> window = OpenBenchWindow(state);
    if (!window)
        return;
    layout();
    TimeFrames(state, *window);
    state.counters["drawCalls"] = window->stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(window->stats().triangles);
    state.SetLabel(window->rendererName());
    window->Close();
    FrameLoop::Reset();
}

// The frames of the scene `layout` builds, headless: the CPU side of a frame.
inline void TimeLayoutUpdate(benchmark::State& state, const std::function<void()>& layout)
{
    FrameLoop::Reset();
    layout();
    FrameLoop::RunFrames(3, 1.0f / 60.0f);
    for (auto _ : state)
        FrameLoop::RunFrame(1.0f / 60.0f);
    FrameLoop::Reset();
}
