#pragma once

#include "engine/math/Math.h"
#include "engine/math/Ray.h"

// An axis-aligned box by centre and half size.
struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};

    Bounds() = default;
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
    static Bounds FromMinMax(const Vector3& min, const Vector3& max);

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(const Vector3& min, const Vector3& max);

    // Grows the box to hold the point or the other box.
    void Encapsulate(const Vector3& point);
    void Encapsulate(const Bounds& other);
    // Inclusive of the faces.
    bool Contains(const Vector3& point) const;
    bool Intersects(const Bounds& other) const;
    // The distance along the ray to where it enters the box (0 when it
    // starts inside), or false when it misses.
    bool IntersectRay(const Ray& ray, float& distance) const;
    // The box around this box carried through an affine matrix.
    Bounds Transformed(const Matrix4& matrix) const;

    friend bool operator==(const Bounds&, const Bounds&) = default;
};
