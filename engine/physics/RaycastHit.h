#pragma once

#include "engine/math/Math.h"

class Collider;
class Rigidbody;
class Transform;

// Where a ray met a collider. Valid until the collider changes or dies;
// keep a Ref to the collider to hold on to it.
struct RaycastHit {
    Vector3 point{0.0f};
    // Unit normal of the face that was hit, in world space.
    Vector3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;

    Transform* transform() const;
    Rigidbody* rigidbody() const;
};
