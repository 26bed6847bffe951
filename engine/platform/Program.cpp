/*
 * Keeps the quit request, exit code, quit action and device kind in one static record. The main
 * loop polls the flag before each frame and returns the exit code once it is set. A reset step
 * registered with the frame loop puts everything back to its defaults.
 */
#include "engine/platform/Program.h"

#include "engine/loop/FrameLoop.h"

#include <utility>

namespace {

struct ProgramState {
    std::function<void(int)> quitAction;
    bool quitRequested = false;
    int exitCode = 0;
    bool mobile = false;
};

// Being local to the function, the record is ready even when it is first used during static
// initialisation, as the registration below takes place at that time.
ProgramState& P()
{
    static ProgramState s;
    return s;
}

// The variable exists only for its initialiser, which registers the step before main code needs
// it. Program::Reset runs later, when the frame loop carries out its reset steps.
[[maybe_unused]] const bool g_resetRegistered = [] {
    FrameLoop::AddResetStep([] { Program::Reset(); });
    return true;
}();

} // namespace

void Program::Quit(int exitCode)
{
    // With an action set, the flag is not raised here, so the main loop keeps running unless the
    // action stops it by other means.
    if (P().quitAction) {
        P().quitAction(exitCode);
        return;
    }
    P().quitRequested = true;
    P().exitCode = exitCode;
}

void Program::SetQuitAction(std::function<void(int)> action) { P().quitAction = std::move(action); }
bool Program::quitRequested() { return P().quitRequested; }
int Program::exitCode() { return P().exitCode; }

void Program::Reset()
{
    P().quitAction = nullptr;
    P().quitRequested = false;
    P().exitCode = 0;
    P().mobile = false;
}

bool Program::isMobilePlatform() { return P().mobile; }
void Program::SetMobilePlatform(bool mobile) { P().mobile = mobile; }
