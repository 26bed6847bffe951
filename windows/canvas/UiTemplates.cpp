/*
 * Switches off the direct children one by one; their own children keep their active flags.
 */
#include "windows/canvas/UiTemplates.h"

#include "engine/scene/GameObject.h"

void UiTemplates::HideAll(GameObject* container)
{
    if (!container)
        return;
    Transform* t = container->transform();
    for (int i = 0; i < t->childCount(); ++i)
        t->GetChild(i)->gameObject()->SetActive(false);
}
