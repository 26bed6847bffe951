#pragma once

#include "engine/core/AsyncOperation.h"
#include "engine/scene/Behaviour.h"

#include <cstdint>
#include <memory>

// Where the device's AR session stands. The availability check moves it from
// NONE through CHECKING_AVAILABILITY to UNSUPPORTED, NEEDS_INSTALL or READY;
// a running session goes on to SESSION_INITIALIZING and SESSION_TRACKING.
enum class ARSessionState {
    NONE,
    UNSUPPORTED,
    CHECKING_AVAILABILITY,
    NEEDS_INSTALL,
    INSTALLING,
    READY,
    SESSION_INITIALIZING,
    SESSION_TRACKING,
};

// The AR session of a scene. The state is the device's, shared by every
// session object. This build has no AR device backend: the availability
// check finishes on the frame after it starts and ends UNSUPPORTED.
class ARSession : public Behaviour {
public:
    static ARSessionState state();

    // Starts the availability check (once; later calls return the same
    // operation until ResetStatics). Routines co_await the operation.
    static std::shared_ptr<AsyncOperation> CheckAvailability();

    // Puts a running session back to its start; the availability stays.
    void Reset();

    // Back to NONE with no check made (for test fixtures).
    static void ResetStatics();

private:
    static inline ARSessionState _state = ARSessionState::NONE;
    static inline std::shared_ptr<AsyncOperation> _check;
};
