#include "engine/ar/PoseConversion.h"

namespace {

// A picture point of the scene (x, y, z) is (x, -z, -y) to the tracker, and a
// camera point of the tracker (x, y, z) is (x, -y, z) to the scene. Each
// flip is its own inverse.
const glm::dmat3 kPictureToTracker(1, 0, 0, 0, 0, -1, 0, -1, 0); // columns
const glm::dmat3 kCameraFlip(1, 0, 0, 0, -1, 0, 0, 0, 1);

} // namespace

namespace PoseConversion {

Pose FromOpenCV(const std::array<double, 9>& rotation, const std::array<double, 3>& translation)
{
    glm::dmat3 r;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r[col][row] = rotation[static_cast<std::size_t>(row * 3 + col)];
    const glm::dmat3 scene = kCameraFlip * r * kPictureToTracker;
    const glm::dvec3 t = kCameraFlip * glm::dvec3(translation[0], translation[1], translation[2]);
    return {Vector3(t), glm::normalize(Quaternion(glm::quat_cast(scene)))};
}

void ToOpenCV(const Pose& pose, std::array<double, 9>& rotation, std::array<double, 3>& translation)
{
    const glm::dmat3 scene = glm::mat3_cast(glm::dquat(pose.rotation));
    const glm::dmat3 r = kCameraFlip * scene * kPictureToTracker;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            rotation[static_cast<std::size_t>(row * 3 + col)] = r[col][row];
    const glm::dvec3 t = kCameraFlip * glm::dvec3(pose.position);
    translation = {t.x, t.y, t.z};
}

} // namespace PoseConversion
