#pragma once

#include "engine/scene/GameObject.h"

#include <vector>

// Calls a handler interface on the active and enabled components of an object.
class ExecuteEvents {
public:

template <class I>
static bool HasHandler(const GameObject* go)
{
    if (!go || !go->activeInHierarchy())
        return false;
    for (auto& c : go->components())
        if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled())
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
    if (!go || !go->activeInHierarchy())
        return false;
    std::vector<I*> handlers;
    for (auto& c : go->components())
        if (auto* h = dynamic_cast<I*>(c.get()); h && c->isActiveAndEnabled())
            handlers.push_back(h);
    for (I* h : handlers)
        f(*h);
    return !handlers.empty();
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

};
