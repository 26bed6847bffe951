#pragma once

#include "engine/scene/EngineState.h"
#include "engine/scene/GameObject.h"

#include <string_view>
#include <vector>

// The first component of type T on an active object of the loaded scenes
// (the active scene first, then the objects kept across scene changes).
template <class T>
T* FindObjectOfType(bool includeInactive = false)
{
    T* found = nullptr;
    EngineState::Get().VisitObjects(
        [&](GameObject* go) {
            found = go->GetComponent<T>();
            return found == nullptr;
        },
        includeInactive);
    return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false)
{
    std::vector<T*> out;
    EngineState::Get().VisitObjects(
        [&](GameObject* go) {
            auto own = go->GetComponents<T>();
            out.insert(out.end(), own.begin(), own.end());
            return true;
        },
        includeInactive);
    return out;
}

// An active object by name, or by a path of names from a root ("a/b/c").
GameObject* FindGameObject(std::string_view nameOrPath);
