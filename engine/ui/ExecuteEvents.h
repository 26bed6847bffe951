#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

#include <utility>
#include <vector>

// Calls a handler interface on the active and enabled components of an
// object. An object or component that is destroyed (or about to be) gets no
// events, also when that happens in the middle of a call: the handlers not
// yet called are skipped.
class ExecuteEvents {
public:

template <class I>
static bool HasHandler(const GameObject* go)
{
    if (!Receives(go))
        return false;
    for (auto& c : go->components())
        if (dynamic_cast<I*>(c.get()) && Receives(c.get()))
            return true;
    return false;
}

// The first object from `go` up through its parents with a handler of kind I.
template <class I>
static GameObject* GetHandler(GameObject* go)
{
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (HasHandler<I>(t->gameObject()))
            return t->gameObject();
    return nullptr;
}

// Calls `f(handler)` on each handler of kind I on `go`; true when there was one.
template <class I, class F>
static bool Execute(GameObject* go, F f)
{
    if (!Receives(go))
        return false;
    Ref<GameObject> target(go);
    std::vector<std::pair<Ref<Component>, I*>> handlers;
    for (auto& c : go->components())
        if (auto* h = dynamic_cast<I*>(c.get()); h && Receives(c.get()))
            handlers.emplace_back(Ref<Component>(c.get()), h);
    bool called = false;
    for (auto& [component, handler] : handlers) {
        // A handler may have destroyed or switched off the object, or this handler.
        if (!Receives(target.get()))
            break;
        if (!Receives(component.get()))
            continue;
        f(*handler);
        called = true;
    }
    return called;
}

// Executes on the first handler object upwards; returns it (or null).
template <class I, class F>
static GameObject* ExecuteHierarchy(GameObject* go, F f)
{
    GameObject* target = GetHandler<I>(go);
    if (target)
        Execute<I>(target, f);
    return target;
}

private:
static bool Receives(const GameObject* go) { return go && !go->destroyRequested() && go->activeInHierarchy(); }
static bool Receives(const Component* c) { return c && !c->destroyRequested() && c->isActiveAndEnabled(); }

};
