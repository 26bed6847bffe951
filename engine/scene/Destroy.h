#pragma once

#include "engine/scene/Ref.h"

class Component;
class GameObject;

// Destroys at the end of the current frame (or of the first frame at least
// `delaySeconds` later): OnDisable and OnDestroy run, then the object and
// everything under it is freed and every Ref to it reads as null. A
// transform cannot be destroyed on its own.
void Destroy(GameObject* object, float delaySeconds = 0.0f);
void Destroy(Component* component, float delaySeconds = 0.0f);
template <class T>
void Destroy(const Ref<T>& ref, float delaySeconds = 0.0f)
{
    if (T* target = ref.get())
        Destroy(target, delaySeconds);
}

// Destroys at once. For the few places that cannot wait for the frame's end.
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);
