/*
 * Implements scalar, rotation and matrix helpers on top of glm, as functions that keep no state;
 * SmoothDamp's velocity belongs to its caller. Angles come in and go out in degrees and are
 * radians only around the calls to glm and the standard trigonometry. A zero axis or direction
 * gives the identity rotation instead of NaN.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Math {

Quaternion Euler(const Vector3& degrees)
{
    Quaternion qx = glm::angleAxis(degrees.x * Deg2Rad, Vector3(1, 0, 0));
    Quaternion qy = glm::angleAxis(degrees.y * Deg2Rad, Vector3(0, 1, 0));
    Quaternion qz = glm::angleAxis(degrees.z * Deg2Rad, Vector3(0, 0, 1));
    return qy * qx * qz;
}

Vector3 EulerAngles(const Quaternion& q)
{
    // R = Ry * Rx * Rz, so m[1][2] (row 1, column 2) = -sin(x).
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row].
    float r12 = m[2][1];
    // Rounding can push the sine just past 1, where asin gives NaN.
    float sx = std::clamp(-r12, -1.0f, 1.0f);
    float x, y, z;
    if (std::fabs(sx) < 0.9999995f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the turn about Z into Y.
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        // At x = 90 only y - z can be told, at -90 only y + z: angles (90, 30, 10) come back as
        // (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return Vector3(Repeat360(x * Rad2Deg), Repeat360(y * Rad2Deg), Repeat360(z * Rad2Deg));
}

Quaternion AngleAxis(float degrees, const Vector3& axis)
{
    float len = glm::length(axis);
    if (len < std::numeric_limits<float>::epsilon())
        return Quaternion(1, 0, 0, 0);
    return glm::angleAxis(degrees * Deg2Rad, axis / len);
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up)
{
    float len = glm::length(forward);
    if (len < 1e-6f)
        return Quaternion(1, 0, 0, 0);
    Vector3 f = forward / len;
    Vector3 r = glm::cross(up, f);
    // The cross product vanishes when up is zero or parallel to forward, so another axis stands
    // in: Y, or X when forward itself is nearly vertical.
    if (glm::length(r) < 1e-6f)
        r = glm::cross(std::fabs(f.y) < 0.999f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quaternion& a, const Quaternion& b)
{
    // q and -q are the same rotation, hence the absolute value; the cap keeps rounding from
    // pushing acos out of its domain.
    float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * Rad2Deg;
}

float Repeat360(float degrees)
{
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f)
        r += 360.0f;
    // A tiny negative angle plus 360 rounds to exactly 360 in a float, which has to come out as 0.
    if (r >= 360.0f)
        r -= 360.0f;
    return r;
}

float Clamp(float value, float min, float max) { return std::clamp(value, min, max); }
float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta)
{
    if (std::fabs(target - current) <= maxDelta)
        return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance)
{
    Vector3 d = target - current;
    float dist = glm::length(d);
    // The zero test matters for a negative maxDistance, where the division below would be 0/0.
    if (dist <= maxDistance || dist == 0.0f)
        return target;
    return current + d / dist * maxDistance;
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime)
{
    // Written as a negation so that a NaN time step also leaves everything unchanged.
    if (!(deltaTime > 0.0f))
        return current;
    smoothTime = std::max(0.0001f, smoothTime);
    // The spring's exact response approximated to the fourth order.
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector3 change = current - target;
    const Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vector3 result = target + (change + temp) * decay;
    // Never past the target: arriving there stops the motion.
    if (glm::dot(target - current, result - target) > 0.0f) {
        result = target;
        velocity = Vector3(0.0f);
    }
    return result;
}

bool Approximately(float a, float b)
{
    // The tolerance grows with the larger value but has a floor of 0.000008, so that values near
    // zero can still match.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
}

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
int RoundToInt(float value) { return static_cast<int>(std::nearbyint(value)); }

Matrix4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale)
{
    Matrix4 m = glm::mat4_cast(rotation);
    // Scaling the columns makes the scale act first, before rotation and translation.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vector4(position, 1.0f);
    return m;
}

} // namespace Math
