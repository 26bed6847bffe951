/*
 * Estimates how coarse a camera's picture is at a world-space box: the constructor reduces the
 * camera to an eye, a direction and one pixel size, and the queries scale that by depth.
 */
#include "engine/render/ViewDetail.h"

#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

ViewDetail::ViewDetail(const Camera& camera, float viewportHeight)
{
    const Matrix4 cameraToWorld = glm::inverse(camera.worldToCameraMatrix());
    _eye = Vector3(cameraToWorld[3]);
    _forward = glm::normalize(Vector3(cameraToWorld[2]));
    _orthographic = camera.orthographic;
    _near = std::max(camera.nearClipPlane, 0.0f);
    const float height = std::max(viewportHeight, 1.0f);
    _pixelSize = _orthographic ? 2.0f * std::abs(camera.orthographicSize) / height
                               : 2.0f * std::tan(glm::radians(camera.fieldOfView) * 0.5f) / height;
}

float ViewDetail::PixelSizeAt(const Bounds& bounds) const
{
    if (_orthographic)
        return _pixelSize;
    // The second product is the box's reach along the view direction: a centre 10 ahead on the z
    // axis with extents (1, 1, 1) gives a nearest depth of 9.
    const float nearest = glm::dot(bounds.center - _eye, _forward) - glm::dot(glm::abs(_forward), bounds.extents);
    return std::max(nearest, _near) * _pixelSize;
}

bool ViewDetail::BelowAPixel(const Bounds& bounds) const
{
    return 2.0f * glm::length(bounds.extents) < PixelSizeAt(bounds);
}
