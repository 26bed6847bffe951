/*
 * Turns a horizontal field of view into a focal length in pixels.
 */
#include "engine/ar/CameraIntrinsics.h"

#include <cmath>
#include <numbers>

CameraIntrinsics CameraIntrinsics::FromHorizontalFieldOfView(int width, int height, float degrees)
{
    // Half the angle in radians; 90 degrees at width 640 gives f = 320.
    const double halfAngle = degrees * std::numbers::pi / 360.0;
    const float f = static_cast<float>(width * 0.5 / std::tan(halfAngle));
    return {f, f, width * 0.5f, height * 0.5f, width, height};
}
