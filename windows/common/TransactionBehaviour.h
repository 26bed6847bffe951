#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

#include <functional>

class LoaderManager;

// Base of the window components that do server work (or other work that
// ends in a later frame) behind the shared waiting panel.
//
// BeginTransaction sets onlineTransactionActive and starts WaitAction; the
// last answer handler of the work calls EndTransaction. WaitAction raises
// the panel once, waits kFirstPollDelay, then tests the flag every frame and
// lowers the panel once it finds the flag cleared. The panel is lowered
// exactly once on every path: also when the routine is stopped because the
// window is hidden or destroyed while it waits. Several transactions at once
// keep the counted panel up until the last one ends.
class TransactionBehaviour : public Behaviour {
public:
    static constexpr float kFirstPollDelay = 0.005f;

    bool onlineTransactionActive = false;
    // The loader holding the waiting panel; the hub's when unset.
    Ref<LoaderManager> waitingPanelLoader;

    // Sets the flag and starts WaitAction (a window that is not active and
    // enabled starts no routine and raises nothing).
    void BeginTransaction();
    // Clears the flag; the routine lowers the panel at its next poll.
    void EndTransaction() { onlineTransactionActive = false; }

    // The short variant without a flag: raises the panel, waits
    // kFirstPollDelay, runs `work` once and lowers the panel. Stopped early,
    // it lowers the panel and `work` does not run.
    RoutineHandle StartActionWait(std::function<void()> work);

protected:
    Routine WaitAction();
    Routine ActionWait(std::function<void()> work);
    // Runs right before the panel is raised (a window hides its try-again button).
    virtual void BeforeWaitingPanel() {}

    LoaderManager* PanelLoader() const;
};
