#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

// A component that can be switched on and off and can run routines.
// Routines stop when the object is deactivated or destroyed, or on
// StopAllCoroutines; switching the behaviour off leaves them running.
class Behaviour : public Component {
public:
    Behaviour();
    // Stops its routines while it is still a Behaviour.
    ~Behaviour() override;

    void SetEnabled(bool enabled) { SetEnabledFlag(enabled); }

    // Whether the frame calls Update and LateUpdate (on by default). A
    // behaviour with nothing to do each frame switches this off and stays
    // enabled, active and woken: its other hooks and routines run as ever,
    // it just costs the frame nothing until it switches it on again.
    bool receivesUpdates() const { return _receivesUpdates; }
    void SetReceivesUpdates(bool receives);

    // Runs the routine's first step at once. Does nothing (with a warning)
    // when the object is not active.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

protected:
    Behaviour(const Behaviour& other);
};
