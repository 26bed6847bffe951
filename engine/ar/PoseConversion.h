#pragma once

#include "engine/ar/Pose.h"

#include <array>

// The one place where the tracker's frame meets the scene's.
//
// The tracker (OpenCV) works right-handed: the camera looks along +z with x
// to the right and y down the frame; a picture's points are (X, Y, 0) in
// metres with X along its width, Y down towards its bottom edge and Z into
// the picture. The scene is left-handed: the camera looks along +z with x to
// the right and y up; a picture's object has its origin at the picture's
// centre, x along its width, z towards its top edge and y out of the
// picture towards the camera, so that a floor in x-z stands on it.
//
// Both describe the picture as seen from the camera: a point p of the
// picture lands at rotation * p + translation in camera space.
namespace PoseConversion {

// rotation row by row, translation in metres.
Pose FromOpenCV(const std::array<double, 9>& rotation, const std::array<double, 3>& translation);
void ToOpenCV(const Pose& pose, std::array<double, 9>& rotation, std::array<double, 3>& translation);

} // namespace PoseConversion
