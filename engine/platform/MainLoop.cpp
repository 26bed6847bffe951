/*
 * Runs frames one after another, each fed with the measured length of the one before it; the first
 * has nothing to measure and gets the nominal length. Quit and run time are checked before events
 * are pumped, so a frame that has begun is always presented.
 */
#include "engine/platform/MainLoop.h"

#include "engine/core/Time.h"
#include "engine/loop/Clock.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Program.h"

#include <algorithm>
#include <chrono>
#include <thread>

int RunMainLoop(PlatformBackend& backend, const MainLoopOptions& options)
{
    SteadyClock clock;
    // The lower limit of 1 keeps a zero or negative rate from dividing by zero or giving a
    // negative length. A rate of 60 gives 16666 microseconds.
    const std::int64_t frameMicros = 1000000 / std::max(1, options.framesPerSecond);
    const std::int64_t maxDelta = Time::ToMicros(options.maxDeltaSeconds);
    const std::int64_t start = clock.NowMicros();
    std::int64_t last = start;
    std::int64_t delta = frameMicros;
    while (!Program::quitRequested()) {
        if (options.runSeconds && clock.NowMicros() - start >= Time::ToMicros(*options.runSeconds))
            return 0;
        if (!backend.PumpEvents())
            return 0;
        FrameLoop::RunFrameMicros(delta);
        backend.Present();
        if (backend.paced()) {
            // `last` is the end of the previous pass, so this covers events, the frame and
            // presenting. At 60 frames per second, 6000 microseconds spent leave a sleep of 10666.
            std::int64_t spent = clock.NowMicros() - last;
            if (spent < frameMicros)
                std::this_thread::sleep_for(std::chrono::microseconds(frameMicros - spent));
        }
        std::int64_t now = clock.NowMicros();
        // Measured after the sleep, so the step includes it. The minimum of 1 keeps time moving
        // forward, and with the default limit a two-second stall advances the next frame by only a
        // third of a second. The limit must be at least 1 microsecond, since clamp needs ordered
        // bounds.
        delta = std::clamp<std::int64_t>(now - last, 1, maxDelta);
        last = now;
    }
    return Program::exitCode();
}
