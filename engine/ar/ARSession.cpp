#include "engine/ar/ARSession.h"

#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"

namespace {

// Done from the frame after the one it started in, like a check that asks
// the device and hears back on the next frame.
class AvailabilityCheck : public AsyncOperation {
public:
    explicit AvailabilityCheck(std::int64_t startFrame) : _startFrame(startFrame) {}
    bool isDone() const override { return Time::frameCount() > _startFrame; }

private:
    std::int64_t _startFrame;
};

// A fresh runtime starts with no check made.
const int kResetStep = FrameLoop::AddResetStep([] { ARSession::ResetStatics(); });

} // namespace

std::shared_ptr<AsyncOperation> ARSession::CheckAvailability()
{
    if (!_check) {
        _check = std::make_shared<AvailabilityCheck>(Time::frameCount());
        _state = ARSessionState::CHECKING_AVAILABILITY;
    }
    return _check;
}

ARSessionState ARSession::state()
{
    // Without a device backend the check can only answer that nothing is offered.
    if (_state == ARSessionState::CHECKING_AVAILABILITY && _check && _check->isDone())
        _state = ARSessionState::UNSUPPORTED;
    return _state;
}

void ARSession::Reset()
{
    if (_state == ARSessionState::SESSION_INITIALIZING || _state == ARSessionState::SESSION_TRACKING)
        _state = ARSessionState::READY;
}

void ARSession::ResetStatics()
{
    _state = ARSessionState::NONE;
    _check.reset();
}
