#pragma once

#include "engine/ar/CameraFrame.h"
#include "engine/ar/CameraIntrinsics.h"
#include "engine/ar/Pose.h"
#include "engine/core/AsyncOperation.h"
#include "engine/scene/Behaviour.h"

#include <cstdint>
#include <memory>

// Where the AR session stands. The availability check moves it from NONE
// through CHECKING_AVAILABILITY to UNSUPPORTED or READY; while the tracker
// runs it is SESSION_INITIALIZING until a picture is in view, then
// SESSION_TRACKING. NEEDS_INSTALL and INSTALLING are never reached: nothing
// is installed on a desktop.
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

// The AR session of a scene. The state is the program's, shared by every
// session object. The availability check starts the XR loader on the frame
// after it is asked for: READY when a camera source opens and the picture
// library loads, else UNSUPPORTED (the reason is in the log).
//
// At the start of every frame (before any Update) the session takes the
// tracker's newest result, hands it to the enabled tracked-image managers and
// updates the camera's pose and frame.
class ARSession : public Behaviour {
public:
    static ARSessionState state();

    // Starts the availability check (once; later calls return the same
    // operation until ResetStatics). Routines co_await the operation.
    static std::shared_ptr<AsyncOperation> CheckAvailability();

    // Puts the session back to its start: every tracked image is removed
    // (what hangs on it is detached first, keeping its world pose), the
    // camera returns to the origin and the next picture found is placed
    // afresh. The availability stays.
    void Reset();

    // The AR camera's world pose and the newest camera frame (null before
    // the first), with the camera's intrinsics.
    static const Pose& cameraPose();
    static std::shared_ptr<const CameraFrame> cameraFrame();
    static CameraIntrinsics cameraIntrinsics();

    // Back to NONE with no check made (for test fixtures).
    static void ResetStatics();
    // The session's per-frame step, run at the frame's start.
    static void FrameStep();
};
