/*
 * Turns a co_await inside a routine into a Wait that the scheduler can poll. The await_transform
 * overloads build an Awaiter, whose await_suspend stores the Wait in the shared RoutineState. Most
 * waits record the current frame, so that the routine resumes only in a later one. Awaiting
 * another Routine starts it at once and links the two.
 */
#include "engine/scene/Routine.h"

#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/scene/EngineState.h"
#include "engine/scene/RoutineScheduler.h"

#include <exception>
#include <string>

namespace engine_detail {

RoutineState::~RoutineState()
{
    if (handle)
        handle.destroy();
}

Routine RoutinePromise::get_return_object()
{
    auto s = std::make_shared<RoutineState>();
    s->handle = std::coroutine_handle<RoutinePromise>::from_promise(*this);
    // Weak, because the state owns this coroutine frame through its handle; a shared_ptr here
    // would keep both alive for good.
    state = s;
    return Routine(std::move(s));
}

void RoutinePromise::unhandled_exception()
{
    // Rethrows to learn the type. After this returns the coroutine counts as done, so a waiting
    // parent goes on.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in routine: ") + e.what());
    } catch (...) {
        Log::Error("Exception in routine: unknown exception");
    }
}

namespace {
std::int64_t Frame() { return Time::frameCount(); }
} // namespace

RoutinePromise::Awaiter RoutinePromise::await_transform(WaitForSeconds w)
{
    return Awaiter{this, WaitTime{Time::timeMicros() + Time::ToMicros(w.seconds), Frame()}};
}

RoutinePromise::Awaiter RoutinePromise::await_transform(NextFrame)
{
    return Awaiter{this, WaitFrame{Frame()}};
}

RoutinePromise::Awaiter RoutinePromise::await_transform(EndOfFrame)
{
    // Awaited in frame 10 before the end-of-frame pass, the target is 10; awaited during that
    // pass, it is 11.
    std::int64_t target = EngineState::Get().inEndOfFrame() ? Frame() + 1 : Frame();
    return Awaiter{this, WaitEnd{target}};
}

RoutinePromise::Awaiter RoutinePromise::await_transform(WaitUntil w)
{
    return Awaiter{this, WaitPredicate{Frame(), std::move(w.predicate)}};
}

RoutinePromise::Awaiter RoutinePromise::await_transform(const AsyncOperation& op)
{
    // Nothing is shared here, so op must outlive the wait.
    return Awaiter{this, WaitOperation{Frame(), nullptr, &op}};
}

RoutinePromise::Awaiter RoutinePromise::await_transform(std::shared_ptr<AsyncOperation> op)
{
    const AsyncOperation* raw = op.get();
    if (!raw)
        return Awaiter{this, WaitFrame{Frame()}};
    return Awaiter{this, WaitOperation{Frame(), std::move(op), raw}};
}

RoutinePromise::Awaiter RoutinePromise::await_transform(Routine child)
{
    // The child takes its parent's owner, so StopOwnedBy ends both.
    auto childState = EngineState::Get().scheduler().StartChild(std::move(child), state.lock()->owner);
    // A child that ended in its first step needs no wait: the parent runs on without suspending.
    if (!childState || childState->finished)
        return Awaiter{this, {}, true};
    childState->waitingParent = state;
    return Awaiter{this, WaitChild{std::move(childState)}};
}

} // namespace engine_detail

Routine::Routine(Routine&& other) noexcept : _state(std::move(other._state)) {}

Routine& Routine::operator=(Routine&& other) noexcept
{
    _state = std::move(other._state);
    return *this;
}

Routine::~Routine() = default;

bool RoutineHandle::running() const
{
    auto s = _state.lock();
    return s && !s->finished;
}
