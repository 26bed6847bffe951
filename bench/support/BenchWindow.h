#pragma once

// The desktop window the frame benchmarks draw into: hidden, 1280 x 720, on
// the private X server under Mesa's software renderer, and the frames they
// time.

#include "engine/loop/FrameLoop.h"
#include "engine/platform/sdl/GlApi.h"
#include "engine/platform/sdl/SdlGlBackend.h"
#include "tests/engine/platform/sdl/XvfbDisplay.h"

#include <benchmark/benchmark.h>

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
