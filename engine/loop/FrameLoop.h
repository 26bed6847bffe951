#pragma once

#include <cstdint>
#include <functional>

// One frame of the runtime, in this order: time, input snapshot, background
// scene loads (a scene let in becomes active here), Start of newly enabled
// behaviours, Update, web requests, trigger contacts, the per-frame pumps,
// routines that are due, LateUpdate, drawing, end-of-frame routines,
// deferred destruction (and a scene change asked for during the frame). An
// exception escaping any step is logged and ends only that step.
class FrameLoop {
public:
    static void RunFrame(float deltaSeconds);
    static void RunFrameMicros(std::int64_t deltaMicros);
    // Runs `count` frames of `deltaSeconds` each.
    static void RunFrames(int count, float deltaSeconds);
    // Runs frames until `seconds` of frame time have passed.
    static void RunFor(float seconds, float deltaSeconds);

    // The drawing step; set by a window backend.
    static void SetRenderStep(std::function<void()> step);
    // Work that must advance once per frame before routines run.
    static int AddPump(std::function<void()> pump);
    static void RemovePump(int id);

    // Back to a fresh runtime: every object destroyed, scenes, routines,
    // time, input and the application state forgotten.
    static void Reset();
};
