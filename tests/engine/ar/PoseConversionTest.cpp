#include "engine/ar/PoseConversion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// What the tracker would compute: a point of the picture in its own frame
// (X along the width, Y down, Z into it) to camera space (x right, y down).
glm::dvec3 TrackerPoint(const std::array<double, 9>& r, const std::array<double, 3>& t, glm::dvec3 p)
{
    return {r[0] * p.x + r[1] * p.y + r[2] * p.z + t[0], r[3] * p.x + r[4] * p.y + r[5] * p.z + t[1],
            r[6] * p.x + r[7] * p.y + r[8] * p.z + t[2]};
}

TEST(PoseConversionTest, APictureFacingTheCameraUprightHasItsTopEdgeUpAndItsFaceTowardsTheCamera)
{
    // The tracker's picture straight ahead at 0.5 m: its axes are the camera's.
    const Pose pose = PoseConversion::FromOpenCV({1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.02, -0.01, 0.5});
    EXPECT_NEAR(pose.position.x, 0.02f, 1e-6f);
    EXPECT_NEAR(pose.position.y, 0.01f, 1e-6f); // y down becomes y up
    EXPECT_NEAR(pose.position.z, 0.5f, 1e-6f);
    const Vector3 width = pose.rotation * Vector3(1, 0, 0);
    const Vector3 top = pose.rotation * Vector3(0, 0, 1);
    const Vector3 face = pose.rotation * Vector3(0, 1, 0);
    EXPECT_NEAR(glm::distance(width, Vector3(1, 0, 0)), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::distance(top, Vector3(0, 1, 0)), 0.0f, 1e-6f);   // towards the frame's top
    EXPECT_NEAR(glm::distance(face, Vector3(0, 0, -1)), 0.0f, 1e-6f); // out of the picture, at the camera
}

TEST(PoseConversionTest, EveryPointOfThePictureLandsWhereTheTrackerPutsIt)
{
    const Quaternion turn = glm::normalize(Quaternion(0.8f, 0.3f, -0.4f, 0.33f));
    const Pose pose{Vector3(0.1f, -0.2f, 0.9f), turn};
    std::array<double, 9> r{};
    std::array<double, 3> t{};
    PoseConversion::ToOpenCV(pose, r, t);
    // A proper rotation: orthonormal rows, determinant one.
    const glm::dmat3 m(r[0], r[3], r[6], r[1], r[4], r[7], r[2], r[5], r[8]);
    EXPECT_NEAR(glm::determinant(m), 1.0, 1e-6);
    for (const Vector3& p : {Vector3(0.09f, 0, 0.12f), Vector3(-0.09f, 0, 0.12f), Vector3(0.05f, 0.02f, -0.1f)}) {
        const Vector3 scene = pose.position + pose.rotation * p;
        const glm::dvec3 tracker = TrackerPoint(r, t, glm::dvec3(p.x, -p.z, -p.y));
        EXPECT_NEAR(tracker.x, scene.x, 1e-5);
        EXPECT_NEAR(tracker.y, -scene.y, 1e-5);
        EXPECT_NEAR(tracker.z, scene.z, 1e-5);
    }
    const Pose back = PoseConversion::FromOpenCV(r, t);
    EXPECT_NEAR(glm::distance(back.position, pose.position), 0.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(glm::dot(back.rotation, pose.rotation)), 1.0f, 1e-6f);
}

} // namespace
