#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// Scene math: left-handed, Y up, metres and degrees. Euler angles apply Z,
// then X, then Y (R = Ry * Rx * Rz) and read back in [0, 360).
namespace Math {

inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.29577951308232f;

Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
Vector3 EulerAngles(const Quaternion& rotation);
Quaternion AngleAxis(float degrees, const Vector3& axis);
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
// Angle between two rotations in degrees, 0 to 180.
float Angle(const Quaternion& a, const Quaternion& b);

// An angle in degrees brought into [0, 360).
float Repeat360(float degrees);
float Clamp(float value, float min, float max);
float Clamp01(float value);
float Lerp(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
// One step of critically damped smoothing of `current` toward `target`
// over `deltaTime` seconds: it arrives in about `smoothTime` seconds
// without overshooting. The caller keeps `velocity` between the steps
// (zero to start). A smoothTime at or below 0 is taken as a tiny positive
// one; a deltaTime at or below 0 leaves everything as it is.
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime);
bool Approximately(float a, float b);
int RoundToInt(float value);

Matrix4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);

} // namespace Math
