#pragma once

#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"

#include <cstddef>

// Deep-copies a live (or detached) hierarchy: every object with its name,
// tag, layer, active flag and local pose, and every component with its field
// values. Refs that point inside the copied hierarchy are pointed at the
// copy; others keep their target. The copy's root is named after the
// original with "(Clone)" appended, and goes under
// `parent` (keeping its local pose) or to the active scene's roots. It wakes
// up at once when it lands active in the hierarchy.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

// Copies the component's object and returns the same component of the copy.
template <class T>
T* Instantiate(const T* component, Transform* parent = nullptr)
{
    const GameObject* go = component->gameObject();
    std::size_t index = 0;
    while (go->components()[index].get() != component)
        ++index;
    GameObject* copy = Instantiate(go, parent);
    return copy && index < copy->components().size() ? dynamic_cast<T*>(copy->components()[index].get()) : nullptr;
}

class Instantiator {
public:
    static GameObject* Copy(const GameObject* original, Transform* parent, const Vector3* position,
                            const Quaternion* rotation);
};
