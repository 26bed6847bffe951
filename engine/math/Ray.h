#pragma once

#include "engine/math/Math.h"

// A half line from an origin along a unit direction.
struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    // The direction is normalised; a zero direction is kept as given.
    Ray(const Vector3& o, const Vector3& d) : origin(o), direction(glm::length(d) > 0.0f ? glm::normalize(d) : d) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};
