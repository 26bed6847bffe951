#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/Find.h"
#include "engine/scene/Ref.h"

// Base of the scene-level managers. Instance() returns the cached object of
// type T; when none is cached, or the cached one was destroyed, it searches
// the loaded scenes for an active object of type T and caches what it finds.
// It never creates one: with none in the scene it returns null, and the next
// read searches again. A type that overrides Awake (has a creation step of
// its own) replaces the base's, which destroys a later duplicate.
template <class T>
class Singleton : public Behaviour {
public:
    static T* Instance()
    {
        if (!_instance)
            _instance = FindObjectOfType<T>();
        return _instance.get();
    }

    static void ResetCache() { _instance = nullptr; }

protected:
    void Awake() override
    {
        if (Instance() != static_cast<T*>(this))
            Destroy(gameObject());
    }

private:
    static inline Ref<T> _instance;
};
