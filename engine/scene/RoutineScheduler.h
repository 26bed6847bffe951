#pragma once

#include "engine/scene/Routine.h"

#include <memory>
#include <unordered_map>
#include <vector>

// Runs routines. Each frame the loop asks it to resume the routines whose
// wait is over (RunDue) and, after drawing, those waiting for the end of the
// frame (RunEndOfFrame).
class RoutineScheduler {
public:
    RoutineHandle Start(Routine routine, Behaviour* owner);
    void Stop(const RoutineHandle& handle);
    void StopOwnedBy(const Behaviour* owner);
    void StopAll();

    void RunDue();
    void RunEndOfFrame();
    std::size_t runningCount() const;

    // Used by the promise when a routine awaits another one.
    std::shared_ptr<engine_detail::RoutineState> StartChild(Routine routine, Behaviour* owner);
    static engine_detail::RoutineState* Current();

private:
    void Step(const std::shared_ptr<engine_detail::RoutineState>& state);
    void Finish(engine_detail::RoutineState& state);
    bool IsReady(const engine_detail::RoutineState& state, bool endOfFrame) const;
    void Compact();

    std::vector<std::shared_ptr<engine_detail::RoutineState>> _routines;
    // The running routines of each owner, so that stopping an owner's
    // routines never scans the others.
    std::unordered_map<const Behaviour*, std::vector<engine_detail::RoutineState*>> _byOwner;
    bool _inEndOfFrame = false;
};
