/*
 * Keeps the running number of contacts that block a drop, filtering colliders by layer, item kind
 * and parentage. Enter and exit both ask Counts, so the number returns to 0 only if the answer for
 * a collider is the same at both ends of the contact.
 */
#include "editor/GhostBehaviour.h"

#include "editor/items/Item_Info.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"

bool GhostBehaviour::IsShellOrHall(const Item_Info* info)
{
    if (!info)
        return false;
    switch (info->itemType) {
    case ::ItemType::EDIFICIO:
    case ::ItemType::GRUA_COLGADA:
    case ::ItemType::GRUA_MONOVIGA:
    case ::ItemType::GRUA_BI_APOYADA:
        return true;
    default:
        return false;
    }
}

bool GhostBehaviour::Counts(const Collider* other) const
{
    if (!other)
        return false;
    GameObject* touched = other->gameObject();
    static const int itemLayer = Layers::NameToLayer("Item");
    if (touched->layer != itemLayer)
        return false;
    const Item_Info* own = gameObject()->GetComponent<Item_Info>();
    if (IsShellOrHall(own))
        return false;
    // The parent test looks at the root of the touched hierarchy, so a child ghost ignores
    // whatever hangs anywhere under its parent when that parent is the root.
    const Item_Info* otherRoot = touched->transform()->root()->gameObject()->GetComponent<Item_Info>();
    if (own && otherRoot && otherRoot->ItemGUID() == own->ItemParentGUID())
        return false;
    const Item_Info* otherNear = touched->GetComponentInParent<Item_Info>();
    return !IsShellOrHall(otherNear);
}

void GhostBehaviour::OnTriggerEnter(Collider* other)
{
    if (Counts(other))
        ++collisionCounter;
}

void GhostBehaviour::OnTriggerExit(Collider* other)
{
    if (Counts(other))
        --collisionCounter;
}
