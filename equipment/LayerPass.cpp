/*
 * Walks a transform hierarchy depth first, setting an object's layer before its children's; object
 * must not be null.
 */
#include "equipment/LayerPass.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

void SetLayerRecursively(GameObject* object, int layer)
{
    object->layer = layer;
    Transform* t = object->transform();
    for (int i = 0; i < t->childCount(); ++i)
        SetLayerRecursively(t->GetChild(i)->gameObject(), layer);
}
