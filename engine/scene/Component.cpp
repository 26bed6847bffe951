/*
 * Answers a component's questions through its game object, with fallbacks while it has none, and
 * reports enabling and destruction to EngineState.
 */
#include "engine/scene/Component.h"

#include "engine/scene/EngineState.h"
#include "engine/scene/GameObject.h"

#include <string>

// The copy belongs to no object yet and starts unwoken and unregistered: those fields keep their
// defaults.
Component::Component(const Component& other)
    : Object(other), _cloner(other._cloner), _enabled(other._enabled), _receivesUpdates(other._receivesUpdates)
{
}

Component::~Component() { EngineState::Get().Forget(this); }

bool Component::destroyRequested() const
{
    return Object::destroyRequested() || (_gameObject && _gameObject->destroyRequested());
}

Transform* Component::transform() const { return _gameObject ? _gameObject->transform() : nullptr; }

const std::string& Component::name() const
{
    static const std::string none;
    return _gameObject ? _gameObject->name : none;
}

void Component::SetEnabledFlag(bool enabled)
{
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    if (_gameObject)
        EngineState::Get().ComponentEnabledChanged(this);
}
