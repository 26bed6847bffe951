#pragma once

#include "engine/math/Math.h"

// A rigid placement: rotation, then translation. `a * b` places b in a's
// frame; Inverse() undoes a placement.
struct Pose {
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};

    Pose operator*(const Pose& other) const { return {position + rotation * other.position, rotation * other.rotation}; }
    Pose Inverse() const
    {
        const Quaternion inverse = glm::inverse(rotation);
        return {inverse * -position, inverse};
    }
};
