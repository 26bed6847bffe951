#pragma once

#include "engine/core/AsyncOperation.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>

class Behaviour;
class Routine;

// Waits a routine can co_await. The first resumption after any wait but
// EndOfFrame comes in a later frame, in the frame's routine step.
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
};
struct NextFrame {};
// Resumes after this frame has been drawn (or the next frame's, when already there).
struct EndOfFrame {};
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};

namespace engine_detail {

struct RoutineState;

struct WaitTime {
    std::int64_t untilMicros;
    std::int64_t afterFrame;
};
struct WaitFrame {
    std::int64_t afterFrame;
};
struct WaitEnd {
    std::int64_t frame;
};
struct WaitPredicate {
    std::int64_t afterFrame;
    std::function<bool()> predicate;
};
struct WaitOperation {
    std::int64_t afterFrame;
    std::shared_ptr<AsyncOperation> shared;
    const AsyncOperation* operation;
};
struct WaitChild {
    std::shared_ptr<RoutineState> child;
};
using Wait = std::variant<std::monostate, WaitTime, WaitFrame, WaitEnd, WaitPredicate, WaitOperation, WaitChild>;

struct RoutinePromise;

// Everything the scheduler knows of one running routine.
struct RoutineState {
    std::coroutine_handle<RoutinePromise> handle;
    Behaviour* owner = nullptr;
    Wait wait;
    std::weak_ptr<RoutineState> waitingParent; // resumed as soon as this one ends
    bool finished = false;
    bool resuming = false; // its frame is on the stack: free it only afterwards
    ~RoutineState();
};

struct RoutinePromise {
    std::weak_ptr<RoutineState> state; // owned by the Routine, then by the scheduler

    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct Awaiter {
        RoutinePromise* promise;
        Wait wait;
        bool ready = false;
        bool await_ready() const noexcept { return ready; }
        void await_suspend(std::coroutine_handle<>)
        {
            if (auto s = promise->state.lock())
                s->wait = std::move(wait);
        }
        void await_resume() const noexcept {}
    };
    Awaiter await_transform(WaitForSeconds w);
    Awaiter await_transform(NextFrame);
    Awaiter await_transform(EndOfFrame);
    Awaiter await_transform(WaitUntil w);
    Awaiter await_transform(const AsyncOperation& op);
    Awaiter await_transform(std::shared_ptr<AsyncOperation> op);
    template <class Op>
    Awaiter await_transform(const std::shared_ptr<Op>& op)
    {
        return await_transform(std::static_pointer_cast<AsyncOperation>(op));
    }
    Awaiter await_transform(Routine child);
};

} // namespace engine_detail

// A step-wise routine: a coroutine returning Routine, started with
// Behaviour::StartCoroutine. It may co_await the waits above, an
// AsyncOperation, or another Routine (which then runs as part of it).
class Routine {
public:
    using promise_type = engine_detail::RoutinePromise;

    Routine(Routine&& other) noexcept;
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

private:
    friend struct engine_detail::RoutinePromise;
    friend class Behaviour;
    friend class RoutineScheduler;
    explicit Routine(std::shared_ptr<engine_detail::RoutineState> state) : _state(std::move(state)) {}
    std::shared_ptr<engine_detail::RoutineState> _state;
};

// Names a started routine so that it can be stopped or watched.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool running() const;

private:
    friend class Behaviour;
    friend class RoutineScheduler;
    explicit RoutineHandle(std::weak_ptr<engine_detail::RoutineState> s) : _state(std::move(s)) {}
    std::weak_ptr<engine_detail::RoutineState> _state;
};
