#pragma once

#include "engine/physics/ITriggerHandler.h"
#include "engine/scene/Behaviour.h"

#include <cstdint>

class Item_Info;

// The contact counter of the placement ghost: how many volumes of placed
// items its trigger volumes overlap now. The item manager allows a drop
// only while it is 0. Contacts that never block a drop are left out: a
// child item touching its own parent, anything a building shell or crane
// hall ghost touches, and anything touching a shell or hall.
class GhostBehaviour : public Behaviour, public ITriggerHandler {
public:
    std::int32_t collisionCounter = 0;

    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;

    // Whether a contact of this ghost with `other` counts.
    bool Counts(const Collider* other) const;

    // Building shells and crane halls: items that others stand inside.
    static bool IsShellOrHall(const Item_Info* info);
};
