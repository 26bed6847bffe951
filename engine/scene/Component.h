#pragma once

#include "engine/scene/Object.h"

#include <memory>
#include <string>

class GameObject;
class Transform;

// A part of a game object. The lifecycle hooks are called by the engine in
// this order: Awake (once, when the object is first active in the hierarchy),
// OnEnable (each time it becomes active and enabled), Start (once, before the
// first Update), Update and LateUpdate every frame, OnDisable (each time it
// stops being active and enabled), OnDestroy (once, if Awake ran).
//
// On one object the components are woken in the order they were added, each
// with Awake followed by OnEnable; objects of a hierarchy parent first. An
// object deactivated or destroyed from inside one of these hooks runs no
// further hooks of its other components.
class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return _gameObject; }
    // True once its own destruction or its object's was requested (Destroy),
    // or done: a request for an object marks the object, not each part.
    bool destroyRequested() const;
    Transform* transform() const;
    const std::string& name() const;

    // Only behaviours can really be switched off; other components are always enabled.
    bool enabled() const { return _enabled; }
    // Enabled, on an object active in the hierarchy, and woken up.
    bool isActiveAndEnabled() const { return _enableCalled; }

    template <class T>
    T* GetComponent() const;

protected:
    Component() = default;
    Component(const Component& other);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    void SetEnabledFlag(bool enabled);

private:
    friend class GameObject;
    friend class EngineState;
    friend class Instantiator;
    friend class Behaviour;

    using Cloner = std::unique_ptr<Component> (*)(const Component&);

    GameObject* _gameObject = nullptr;
    Cloner _cloner = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _enableCalled = false; // OnEnable ran without a matching OnDisable
    bool _started = false;
    bool _startQueued = false;
    bool _isBehaviour = false;
    bool _receivesUpdates = true; // Behaviour::SetReceivesUpdates
    long _updateSlot = -1;
    long _startSlot = -1;
};
