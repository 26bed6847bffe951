#pragma once

#include "engine/physics/Collider.h"

// A box in its object's local space, carried by the object's transform
// (position, rotation and scale of the whole hierarchy).
class BoxCollider final : public Collider {
public:
    Vector3 center{0.0f};
    Vector3 size{1.0f};

    BoxCollider() = default;
    BoxCollider(const BoxCollider&) = default;
    BoxCollider(const Vector3& boxCenter, const Vector3& boxSize) : center(boxCenter), size(boxSize) {}

    void GetLocalBox(Vector3& c, Vector3& s) const override
    {
        c = center;
        s = size;
    }
};
