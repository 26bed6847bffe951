#include "engine/loop/FrameLoop.h"

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/loop/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Program.h"
#include "engine/platform/Screen.h"
#include "engine/scene/EngineState.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Pump {
    int id;
    std::function<void()> run;
};

struct LoopState {
    std::function<void()> render;
    std::vector<Pump> pumps;
    int nextPump = 1;
};

LoopState& L()
{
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

} // namespace

void FrameLoop::RunFrame(float deltaSeconds) { RunFrameMicros(Time::ToMicros(deltaSeconds)); }

void FrameLoop::RunFrameMicros(std::int64_t deltaMicros)
{
    EngineState& e = EngineState::Get();
    Time::Advance(deltaMicros);
    Input::NewFrame();
    e.BeginFrame();
    // A scene let in by a background load becomes active first, so that its
    // behaviours start in this very frame, before its end-of-frame steps.
    Guarded("scene load", [&] { e.AdvanceSceneLoads(); });
    Guarded("start", [&] { e.RunStarts(); });
    Guarded("update", [&] { e.RunUpdates(); });
    Guarded("web requests", [] { WebRequest::PumpAll(); });
    Guarded("physics", [] { Physics::Step(); });
    auto pumps = L().pumps;
    for (auto& p : pumps)
        Guarded("pump", p.run);
    Guarded("routines", [&] { e.RunRoutines(); });
    Guarded("late update", [&] { e.RunLateUpdates(); });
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
    const std::int64_t end = Time::timeMicros() + Time::ToMicros(seconds);
    while (Time::timeMicros() < end)
        RunFrame(deltaSeconds);
}

void FrameLoop::SetRenderStep(std::function<void()> step) { L().render = std::move(step); }

int FrameLoop::AddPump(std::function<void()> pump)
{
    int id = L().nextPump++;
    L().pumps.push_back({id, std::move(pump)});
    return id;
}

void FrameLoop::RemovePump(int id)
{
    std::erase_if(L().pumps, [id](const Pump& p) { return p.id == id; });
}

void FrameLoop::Reset()
{
    EngineState::Get().Reset();
    Input::Reset();
    Program::Reset();
    Screen::Reset();
    TouchScreenKeyboard::Reset();
    L().render = nullptr;
}
