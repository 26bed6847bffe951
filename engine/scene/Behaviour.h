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

    // Runs the routine's first step at once. Does nothing (with a warning)
    // when the object is not active.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

protected:
    Behaviour(const Behaviour& other);
};
