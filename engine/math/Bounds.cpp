/*
 * Does the geometry of axis-aligned boxes mostly on their corners, while the box itself stores
 * centre and half size. SetMinMax is the way back from corners, used by FromMinMax and both
 * Encapsulate methods. A default box is the single point at the origin, so growing one from there
 * takes in the origin too.
 */
#include "engine/math/Bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

Bounds Bounds::FromMinMax(const Vector3& min, const Vector3& max)
{
    Bounds b;
    b.SetMinMax(min, max);
    return b;
}

void Bounds::SetMinMax(const Vector3& min, const Vector3& max)
{
    center = (min + max) * 0.5f;
    extents = (max - min) * 0.5f;
}

void Bounds::Encapsulate(const Vector3& point)
{
    SetMinMax(glm::min(min(), point), glm::max(max(), point));
}

void Bounds::Encapsulate(const Bounds& other)
{
    SetMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

bool Bounds::Contains(const Vector3& p) const
{
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const
{
    Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const
{
    // Cuts the ray down to the stretch between both faces of each axis and misses once nothing is
    // left. For a box from 2 to 4 on x, a ray from 0 along +x enters at 2. Starting tMin at 0
    // rules out boxes behind the origin.
    Vector3 lo = min(), hi = max();
    float tMin = 0.0f;
    float tMax = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        float o = ray.origin[i], d = ray.direction[i];
        // Parallel to these faces: dividing could give 0/0, so only the origin's place between
        // them counts.
        if (d == 0.0f) {
            if (o < lo[i] || o > hi[i])
                return false;
            continue;
        }
        float t0 = (lo[i] - o) / d, t1 = (hi[i] - o) / d;
        if (t0 > t1)
            std::swap(t0, t1);
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        if (tMin > tMax)
            return false;
    }
    distance = tMin;
    return true;
}

Bounds Bounds::Transformed(const Matrix4& m) const
{
    Vector3 c = Vector3(m * Vector4(center, 1.0f));
    Vector3 e{0.0f};
    // Absolute values add up how far each half axis reaches, so negative matrix entries cannot
    // shrink the box.
    for (int col = 0; col < 3; ++col)
        e += glm::abs(Vector3(m[col])) * extents[col];
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}
