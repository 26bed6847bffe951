/*
 * Passes a behaviour's requests on to the engine: routines go to the shared scheduler with this
 * object as their owner, update changes to the list of updated components.
 */
#include "engine/scene/Behaviour.h"

#include "engine/log/Log.h"
#include "engine/scene/EngineState.h"
#include "engine/scene/GameObject.h"

Behaviour::Behaviour() { _isBehaviour = true; }

// Component's copy constructor does not carry _isBehaviour over, and registering for updates and
// starts depends on it.
Behaviour::Behaviour(const Behaviour& other) : Component(other) { _isBehaviour = true; }

Behaviour::~Behaviour() { EngineState::Get().scheduler().StopOwnedBy(this); }

RoutineHandle Behaviour::StartCoroutine(Routine routine)
{
    if (!gameObject() || !gameObject()->activeInHierarchy() || destroyRequested()) {
        Log::Warning("Coroutine couldn't be started because the game object '" + name() + "' is inactive");
        return {};
    }
    return EngineState::Get().scheduler().Start(std::move(routine), this);
}

void Behaviour::SetReceivesUpdates(bool receives)
{
    if (_receivesUpdates == receives)
        return;
    // Stored before the call, which reads the new value to register or unregister.
    _receivesUpdates = receives;
    EngineState::Get().ReceivesUpdatesChanged(this);
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) { EngineState::Get().scheduler().Stop(handle); }

void Behaviour::StopAllCoroutines() { EngineState::Get().scheduler().StopOwnedBy(this); }
