/*
 * Holds the one session state of the program and moves it on from a step registered with the frame
 * loop. CheckAvailability merely records the request; a later FrameStep starts the loader and
 * settles on READY or UNSUPPORTED. While the loader's subsystems run, FrameStep takes the worker's
 * newest result and passes it through the enabled image managers, which may return a new camera
 * pose.
 */
#include "engine/ar/ARSession.h"

#include "engine/ar/TrackedImageManager.h"
#include "engine/ar/TrackingWorker.h"
#include "engine/ar/XRLoader.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/loop/FrameLoop.h"

namespace {

class AvailabilityCheck : public AsyncOperation {
public:
    bool isDone() const override { return done; }
    bool done = false;
    std::int64_t startFrame = 0;
};

struct SessionState {
    ARSessionState state = ARSessionState::NONE;
    std::shared_ptr<AvailabilityCheck> check;
    Pose cameraPose;
    std::shared_ptr<const CameraFrame> frame;
    bool endLogged = false;
};

// A local static is built on first use, so it is ready even for a call made while other files'
// statics are still being initialised.
SessionState& S()
{
    static SessionState state;
    return state;
}

bool Running(ARSessionState state)
{
    return state == ARSessionState::SESSION_INITIALIZING || state == ARSessionState::SESSION_TRACKING;
}

// Initialising the constant is what registers the step, so no other code has to call for it.
const int kFrameStep = FrameLoop::AddStep(FrameStage::INPUT, "AR session", [] { ARSession::FrameStep(); });
// A fresh runtime starts with no check made.
const int kResetStep = FrameLoop::AddResetStep([] { ARSession::ResetStatics(); });

} // namespace

std::shared_ptr<AsyncOperation> ARSession::CheckAvailability()
{
    SessionState& s = S();
    if (!s.check) {
        s.check = std::make_shared<AvailabilityCheck>();
        s.check->startFrame = Time::frameCount();
        s.state = ARSessionState::CHECKING_AVAILABILITY;
    }
    return s.check;
}

ARSessionState ARSession::state() { return S().state; }

const Pose& ARSession::cameraPose() { return S().cameraPose; }

std::shared_ptr<const CameraFrame> ARSession::cameraFrame() { return S().frame; }

CameraIntrinsics ARSession::cameraIntrinsics()
{
    // Without a worker the intrinsics are all zero, width and height included.
    TrackingWorker* worker = XRLoader::worker();
    return worker ? worker->intrinsics() : CameraIntrinsics{};
}

void ARSession::Reset()
{
    SessionState& s = S();
    const std::vector<TrackedImageManager*> managers = TrackedImageManager::enabledManagers();
    for (TrackedImageManager* manager : managers)
        manager->RemoveAll();
    if (TrackingWorker* worker = XRLoader::worker())
        worker->ResetTracking();
    s.cameraPose = Pose{};
    // States other than the two running ones are kept, so a pending check or an UNSUPPORTED result
    // survives a reset.
    if (Running(s.state))
        s.state = ARSessionState::READY;
}

void ARSession::FrameStep()
{
    SessionState& s = S();
    if (s.state == ARSessionState::CHECKING_AVAILABILITY && s.check && Time::frameCount() > s.check->startFrame) {
        // The state is settled before done is set, so whoever sees the operation finished already
        // finds the outcome.
        s.state = XRLoader::InitializeLoader() ? ARSessionState::READY : ARSessionState::UNSUPPORTED;
        s.check->done = true;
    }
    TrackingWorker* worker = XRLoader::worker();
    if (!worker || !XRLoader::subsystemsRunning() || s.state == ARSessionState::UNSUPPORTED)
        return;
    // In step mode the worker is driven from here, just before its result is taken.
    if (XRLoader::settings().stepMode)
        worker->Step();
    std::optional<TrackingResult> result = worker->TakeNewest();
    if (!result) {
        // endLogged limits the warning to one, since this branch is reached again on later frames.
        if (worker->ended() && !s.endLogged) {
            s.endLogged = true;
            Log::Warning("AR camera stopped: " + worker->failure() + "; the images stay where they were last seen");
        }
        // A frame without a new result does not interrupt tracking; a session that was not yet
        // running becomes SESSION_INITIALIZING.
        if (!Running(s.state))
            s.state = ARSessionState::SESSION_INITIALIZING;
        if (!worker->ended())
            return;
        // Without frames every image is held at its last pose, limited.
        result.emplace();
        result->frame = s.frame;
    }
    if (result->frame)
        s.frame = result->frame;
    // A listener may switch a manager off: go through the managers as they were.
    const std::vector<TrackedImageManager*> managers = TrackedImageManager::enabledManagers();
    for (TrackedImageManager* manager : managers) {
        // Each manager is given the pose left by the one before it; if none returns a pose, the
        // camera stays where it was.
        if (std::optional<Pose> camera = manager->ApplyResult(*result, s.cameraPose))
            s.cameraPose = *camera;
    }
    s.state = result->observations.empty() ? ARSessionState::SESSION_INITIALIZING : ARSessionState::SESSION_TRACKING;
}

void ARSession::ResetStatics()
{
    S() = SessionState{};
}
