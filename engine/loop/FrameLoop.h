#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Where a registered step runs in the frame.
enum class FrameStage {
    INPUT,     // right after time advances, before anything of the scene runs
    TRANSFERS, // after Update: work that finishes in the background (web requests)
    CONTACTS,  // after the transfers, before routines: trigger contacts
};

// One frame of the runtime, in this order: time, the INPUT steps (the input
// snapshot), background scene loads (a scene let in becomes active here),
// Start of newly enabled behaviours, Update, the TRANSFERS steps, the
// CONTACTS steps, routines that are due, LateUpdate, drawing, end-of-frame
// routines, deferred destruction (and a scene change asked for during the
// frame). An exception escaping any step is logged and ends only that step.
//
// The loop sits below the folders whose work it runs: input, net and physics
// register their steps here when their code is part of the program, so the
// loop never names them.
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

    // A step run every frame at its stage, under `name` in the log when it
    // throws. Steps of one stage run in the order they were added. Returns an
    // id for RemoveStep. Registered steps outlive Reset.
    static int AddStep(FrameStage stage, std::string name, std::function<void()> step);
    // Work that Reset runs after the scene state is gone, in the order added
    // (each folder forgetting its own state). Returns an id for RemoveStep.
    static int AddResetStep(std::function<void()> step);
    static void RemoveStep(int id);

    // Back to a fresh runtime: every object destroyed, scenes, routines,
    // time and the state of every folder that added a reset step forgotten.
    static void Reset();
};
