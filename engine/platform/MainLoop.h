#pragma once

#include "engine/platform/PlatformBackend.h"

#include <optional>

struct MainLoopOptions {
    // Ends the run with exit code 0 after this much frame time.
    std::optional<double> runSeconds;
    int framesPerSecond = 60;
    // Frame times above this are cut, so that a stall does not make time jump.
    double maxDeltaSeconds = 1.0 / 3.0;
};

// Runs frames on the backend until the user closes it, the program quits
// or the run time is over. Returns the exit code.
int RunMainLoop(PlatformBackend& backend, const MainLoopOptions& options);
