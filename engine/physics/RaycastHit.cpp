/*
 * Both lookups go through the hit collider, so a hit without one gives null instead of
 * dereferencing it.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Transform.h"

Transform* RaycastHit::transform() const
{
    return collider ? collider->transform() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const
{
    return collider ? collider->attachedRigidbody() : nullptr;
}
