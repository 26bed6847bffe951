/*
 * Drives coroutines from one list of shared states. Start takes the state out of the Routine and
 * steps it straight to its first wait; later RunDue and RunEndOfFrame ask IsReady and step the
 * routines whose wait is over. Step resumes a routine, calls Finish if it has ended and may go on
 * with its parent. Finished states can stay in _routines until Compact drops them, so the passes
 * skip them. _byOwner holds raw pointers, which rely on _routines owning the states.
 */
#include "engine/scene/RoutineScheduler.h"

#include "engine/core/Time.h"

#include <algorithm>

using engine_detail::RoutineState;

namespace {
RoutineState* g_current = nullptr;
}

RoutineState* RoutineScheduler::Current() { return g_current; }

RoutineHandle RoutineScheduler::Start(Routine routine, Behaviour* owner)
{
    auto state = StartChild(std::move(routine), owner);
    return RoutineHandle(state);
}

std::shared_ptr<RoutineState> RoutineScheduler::StartChild(Routine routine, Behaviour* owner)
{
    std::shared_ptr<RoutineState> state = std::move(routine._state);
    if (!state || !state->handle)
        return nullptr;
    state->owner = owner;
    // Listed before its first step, so that a stop from inside that step finds it.
    _routines.push_back(state);
    if (owner)
        _byOwner[owner].push_back(state.get());
    Step(state);
    return state;
}

void RoutineScheduler::Step(const std::shared_ptr<RoutineState>& keep)
{
    RoutineState& s = *keep;
    if (s.finished)
        return;
    // An empty wait is never ready; await_suspend stores the next one.
    s.wait = std::monostate{};
    // Steps nest: a routine that starts another resumes it inside its own resume, so the outer one
    // must be restored afterwards.
    RoutineState* previous = g_current;
    g_current = &s;
    s.resuming = true;
    s.handle.resume(); // exceptions end the routine in unhandled_exception
    s.resuming = false;
    g_current = previous;
    if (s.finished || s.handle.done()) {
        // Read before Finish, which destroys the frame and clears the handle. It is false for a
        // routine that stopped itself and then suspended.
        bool completed = s.handle.done();
        Finish(s);
        // A parent waiting on this routine goes on in the same step.
        if (auto parent = s.waitingParent.lock(); completed && parent && !parent->finished &&
                                                 std::holds_alternative<engine_detail::WaitChild>(parent->wait))
            Step(parent);
    }
}

void RoutineScheduler::Finish(RoutineState& s)
{
    s.finished = true;
    if (s.owner) {
        if (auto it = _byOwner.find(s.owner); it != _byOwner.end()) {
            std::erase(it->second, &s);
            if (it->second.empty())
                _byOwner.erase(it);
        }
        s.owner = nullptr;
    }
    s.wait = std::monostate{};
    // A routine that stops itself (through its owner) is still on the stack:
    // its frame is freed when Step returns to the scheduler.
    if (!s.resuming && s.handle) {
        s.handle.destroy();
        s.handle = nullptr;
    }
}

// Each wait belongs to one pass: WaitEnd is ready only at the end of the frame, the others only in
// RunDue. A NextFrame awaited in frame 10 is ready from frame 11.
bool RoutineScheduler::IsReady(const RoutineState& s, bool endOfFrame) const
{
    using namespace engine_detail;
    const std::int64_t frame = Time::frameCount();
    return std::visit(
        [&](const auto& w) -> bool {
            using W = std::decay_t<decltype(w)>;
            if constexpr (std::is_same_v<W, WaitEnd>)
                return endOfFrame && frame >= w.frame;
            else if (endOfFrame)
                return false;
            else if constexpr (std::is_same_v<W, std::monostate>)
                return false;
            else if constexpr (std::is_same_v<W, WaitTime>)
                return frame > w.afterFrame && Time::timeMicros() >= w.untilMicros;
            else if constexpr (std::is_same_v<W, WaitFrame>)
                return frame > w.afterFrame;
            else if constexpr (std::is_same_v<W, WaitPredicate>)
                return frame > w.afterFrame && w.predicate();
            else if constexpr (std::is_same_v<W, WaitOperation>)
                return frame > w.afterFrame && w.operation->isDone();
            else if constexpr (std::is_same_v<W, WaitChild>)
                return w.child->finished;
            else
                return false;
        },
        s.wait);
}

void RoutineScheduler::RunDue()
{
    // A step can add to _routines, so the loop walks a copy. Routines started meanwhile have
    // already had their first step and wait for a later pass.
    auto snapshot = _routines;
    for (auto& s : snapshot) {
        if (s->finished)
            continue;
        bool ready = false;
        try {
            ready = IsReady(*s, false);
        } catch (...) {
            // A predicate that throws ends its routine like a throwing step.
            s->handle.promise().unhandled_exception();
            Finish(*s);
            continue;
        }
        if (ready)
            Step(s);
    }
    Compact();
}

void RoutineScheduler::RunEndOfFrame()
{
    _inEndOfFrame = true;
    auto snapshot = _routines;
    // IsReady calls no predicate in this pass, so it needs no try here.
    for (auto& s : snapshot)
        if (!s->finished && IsReady(*s, true))
            Step(s);
    _inEndOfFrame = false;
    Compact();
}

void RoutineScheduler::Stop(const RoutineHandle& handle)
{
    // An expired handle does nothing; a stopped routine stays listed until the next Compact.
    if (auto s = handle._state.lock())
        Finish(*s);
}

void RoutineScheduler::StopOwnedBy(const Behaviour* owner)
{
    if (_byOwner.empty())
        return; // the common case while a large scene goes: nothing runs
    auto it = _byOwner.find(owner);
    if (it == _byOwner.end())
        return;
    // Finish takes each one out of the owner's list; _routines still holds them.
    std::vector<RoutineState*> owned = std::move(it->second);
    _byOwner.erase(it);
    for (RoutineState* s : owned) {
        // Spares Finish the lookup of a map entry that is already gone.
        s->owner = nullptr;
        Finish(*s);
    }
}

void RoutineScheduler::StopAll()
{
    auto snapshot = _routines;
    for (auto& s : snapshot)
        if (!s->finished)
            Finish(*s);
    _byOwner.clear();
    Compact();
}

void RoutineScheduler::Compact()
{
    std::erase_if(_routines, [](const std::shared_ptr<RoutineState>& s) {
        if (!s->finished)
            return false;
        // A frame still on the stack is left alone; Step frees it through Finish once resume
        // returns.
        if (s->handle && !s->resuming) {
            s->handle.destroy();
            s->handle = nullptr;
        }
        return true;
    });
}

std::size_t RoutineScheduler::runningCount() const
{
    return static_cast<std::size_t>(std::count_if(_routines.begin(), _routines.end(),
                                                  [](auto& s) { return !s->finished; }));
}
