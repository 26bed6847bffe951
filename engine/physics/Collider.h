#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Math.h"
#include "engine/math/Ray.h"
#include "engine/scene/Behaviour.h"

class Rigidbody;
struct RaycastHit;

// A collision volume of its object. Takes part in ray casts and trigger
// contacts while it is enabled on an object active in the hierarchy (so
// item models kept outside every scene never collide). A trigger is
// passed through by ray casts and reports contacts instead.
class Collider : public Behaviour {
public:
    bool isTrigger = false;

    ~Collider() override;

    // The nearest rigid body on this object or above it, or null.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the volume as it stands now.
    Bounds bounds() const;
    // This volume alone, as it stands now (triggers included); false when
    // the ray starts inside it or misses it within maxDistance.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    // The volume in the object's local space: a box by centre and size.
    virtual void GetLocalBox(Vector3& center, Vector3& size) const = 0;

protected:
    // A collider has no frame hooks: it stays out of the update list.
    Collider() { SetReceivesUpdates(false); }
    Collider(const Collider&) = default;
    void OnEnable() override;
    void OnDisable() override;
};
