/*
 * Runs one frame of the engine as a fixed sequence of guarded steps and keeps the steps that other
 * folders register. RunFor and RunFrames repeat RunFrame, which ends in RunFrameMicros; that mixes
 * calls into EngineState with RunStage for the registered steps. The steps and the render function
 * live in one unlocked state, so registering and running belong on one thread.
 */
#include "engine/loop/FrameLoop.h"

#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/scene/EngineState.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Step {
    int id;
    std::optional<FrameStage> stage; // none: a reset step
    std::string name;
    std::function<void()> run;
};

struct LoopState {
    std::function<void()> render;
    std::vector<Step> steps;
    int nextStep = 1;
};

LoopState& L()
{
    // Built on first use, because steps are also added while static objects are being initialised,
    // as the web requests do, when a plain global here might not exist yet.
    static LoopState s;
    return s;
}

template <class F>
void Guarded(const char* step, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string("Frame step '") + step + "' failed: " + e.what());
    } catch (...) {
        Log::Error(std::string("Frame step '") + step + "' failed with an unknown exception");
    }
}

// A step may add or remove steps while it runs: the stage runs the steps
// that were registered when it began.
void RunStage(std::optional<FrameStage> stage)
{
    std::vector<Step> due;
    // Two empty optionals compare equal, so a call with no stage picks just the reset steps.
    for (const Step& s : L().steps)
        if (s.stage == stage)
            due.push_back(s);
    for (Step& s : due)
        Guarded(s.name.c_str(), s.run);
}

} // namespace

void FrameLoop::RunFrame(float deltaSeconds) { RunFrameMicros(Time::ToMicros(deltaSeconds)); }

void FrameLoop::RunFrameMicros(std::int64_t deltaMicros)
{
    EngineState& e = EngineState::Get();
    Time::Advance(deltaMicros);
    RunStage(FrameStage::INPUT);
    e.BeginFrame();
    // A scene let in by a background load becomes active first, so that its
    // behaviours start in this very frame, before its end-of-frame steps.
    Guarded("scene load", [&] { e.AdvanceSceneLoads(); });
    Guarded("start", [&] { e.RunStarts(); });
    Guarded("update", [&] { e.RunUpdates(); });
    RunStage(FrameStage::TRANSFERS);
    RunStage(FrameStage::CONTACTS);
    Guarded("routines", [&] { e.RunRoutines(); });
    Guarded("late update", [&] { e.RunLateUpdates(); });
    // Calling an empty function would throw and log an error every frame.
    if (L().render)
        Guarded("render", L().render);
    Guarded("end of frame", [&] { e.RunEndOfFrame(); });
    Guarded("end", [&] { e.EndFrame(); });
}

void FrameLoop::RunFrames(int count, float deltaSeconds)
{
    for (int i = 0; i < count; ++i)
        RunFrame(deltaSeconds);
}

void FrameLoop::RunFor(float seconds, float deltaSeconds)
{
    // The end is checked only between frames, so the last one may run past it: if each frame adds
    // 300000 microseconds, a span of 1000000 takes four frames.
    const std::int64_t end = Time::timeMicros() + Time::ToMicros(seconds);
    while (Time::timeMicros() < end)
        RunFrame(deltaSeconds);
}

void FrameLoop::SetRenderStep(std::function<void()> step) { L().render = std::move(step); }

int FrameLoop::AddStep(FrameStage stage, std::string name, std::function<void()> step)
{
    int id = L().nextStep++;
    L().steps.push_back({id, stage, std::move(name), std::move(step)});
    return id;
}

int FrameLoop::AddResetStep(std::function<void()> step)
{
    int id = L().nextStep++;
    L().steps.push_back({id, std::nullopt, "reset", std::move(step)});
    return id;
}

void FrameLoop::RemoveStep(int id)
{
    std::erase_if(L().steps, [id](const Step& s) { return s.id == id; });
}

void FrameLoop::Reset()
{
    EngineState::Get().Reset();
    RunStage(std::nullopt);
    // Registered steps stay, but the drawing step has to be set again after a Reset.
    L().render = nullptr;
}
