/*
 * Turns touches into camera movement: one finger pans, while two fingers zoom and twist together.
 * Each frame the touches go to all three gesture handlers, which pick out their own finger count,
 * and then the rig is pulled back inside its limits. Pan and twist move the rig, whereas zoom
 * moves the perspective camera or resizes the top one. The distance and size that zooming records
 * set the speed of later pans, and Awake has to run first because ResetCamera relies on the poses
 * it saves.
 */
#include "viewer/CameraViewer.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

void CameraViewer::Awake()
{
    if (perspectiveCamera) {
        _initialPositionPerspective = perspectiveCamera->transform()->position();
        _initialRotationPerspective = perspectiveCamera->transform()->eulerAngles();
    }
    if (topCamera) {
        _initialPositionOrtographic = topCamera->transform()->position();
        _initialRotationOrtographic = topCamera->transform()->eulerAngles();
    }
    currentActiveCamera = perspectiveCamera.get();
    if (viewpointButton)
        viewpointButton->sprite = perspectiveIcon;
    // These starting values set the pan speed until the first zoom replaces them.
    _targetOrtographicSize = 50.0f;
    _targetCameraDistance = 30.0f;
}

void CameraViewer::Update() { HandleTouches(Input::touches()); }

void CameraViewer::HandleTouches(const std::vector<Touch>& touches)
{
    Pan(touches);
    PinchZoom(touches);
    Twist(touches);
    CapCameraMovement();
}

// Goes by the camera object's own active flag. Without a perspective camera the answer is false,
// and the gestures then take the top camera's path.
bool CameraViewer::PerspectiveActive() const
{
    return perspectiveCamera && perspectiveCamera->gameObject()->activeSelf();
}

void CameraViewer::Pan(const std::vector<Touch>& touches)
{
    if (touches.size() != 1)
        return;
    _cameraMovementInput = Vector3(0.0f);
    const Vector2 d = touches[0].deltaPosition;
    Transform* rig = transform();
    // The rig moves against the finger, so the scene seems to follow it. Using the rig's own axes
    // keeps this true after a twist.
    _cameraMovementInput = -d.x * rig->right() - d.y * rig->forward();
    // Pans are faster when zoomed out. The starting distance of 30 gives 0.3 and the starting size
    // of 50 gives 1.0, each times touchDisplacementSpeed.
    const float factor = touchDisplacementSpeed
        * (PerspectiveActive() ? 0.01f * _targetCameraDistance : 0.02f * _targetOrtographicSize);
    _targetMovePosition = rig->position() + _cameraMovementInput * factor;
    rig->SetPosition(_targetMovePosition);
    CapCameraMovement();
}

void CameraViewer::PinchZoom(const std::vector<Touch>& touches)
{
    if (touches.size() != 2) {
        _bIsTouchZooming = false;
        return;
    }
    const Touch& t0 = touches[0];
    const Touch& t1 = touches[1];
    const float previous = glm::length((t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition));
    const float current = glm::length(t0.position - t1.position);
    const float d = previous - current; // positive when the fingers come together
    // The threshold only filters the start of a pinch. Once passed, even tiny changes zoom, until
    // the finger count is no longer two.
    if (!_bIsTouchZooming) {
        if (std::fabs(d) < _minTouchZoomThreshold)
            return;
        _bIsTouchZooming = true;
    }

    if (!PerspectiveActive()) {
        if (!topCamera)
            return;
        const float size = topCamera->orthographicSize;
        // Up to size 40 the factor is 1; above that it is size / 20, so size 60 zooms three times
        // as fast.
        const float f = size / 40.0f > 1.0f ? size / 20.0f : 1.0f;
        const float next = std::clamp(size + d * f * orthoTouchZoomSpeed, zoomMinLimitOrtographic, zoomMaxLimitOrtographic);
        _targetOrtographicSize = next;
        topCamera->orthographicSize = next;
        return;
    }

    Transform* cam = perspectiveCamera->transform();
    const Vector3 position = cam->position();
    const float height = position.y * 0.1f;
    // The step grows with the camera's height but never drops below 1: a height of 30 gives 3, a
    // height of 5 gives 1.
    const float h = height > 1.0f ? height : 1.0f;
    const Vector3 next = position - cam->forward() * d * h * perspectiveTouchZoomSpeed;
    _targetCameraDistance = glm::length(transform()->position() - next);
    // Fingers apart (d < 0) bring the camera in, never closer than 6 m above
    // the rig; fingers together take it out, never beyond the maximum.
    if (d < 0.0f && next.y < transform()->position().y + 6.0f)
        return;
    if (d > 0.0f && _targetCameraDistance > zoomMaxLimitPerspective)
        return;
    cam->SetPosition(next);
}

void CameraViewer::Twist(const std::vector<Touch>& touches)
{
    if (touches.size() != 2) {
        _bIsTouchRotating = false;
        return;
    }
    const Touch& t0 = touches[0];
    const Touch& t1 = touches[1];
    float a = GetAngle(Vector2(1.0f, 0.0f), t1.position - t0.position);
    // Subtracting each finger's movement rebuilds the previous line between them, so a - b is the
    // turn since the last touch positions.
    float b = GetAngle(Vector2(1.0f, 0.0f), (t1.position - t1.deltaPosition) - (t0.position - t0.deltaPosition));
    float delta = a - b;
    // For a = -179 and b = 179 the raw difference is -358; b becomes -181 and delta 2.
    if (std::fabs(delta) > 180.0f) {
        // Across the -180/180 seam: the small way round.
        if (a > b)
            a -= 360.0f;
        else
            b -= 360.0f;
        delta = a - b;
    }
    if (!_bIsTouchRotating) {
        if (std::fabs(delta) < _minTouchRotateThreshold)
            return;
        _bIsTouchRotating = true;
    }
    // The constants multiply to 0.9, so a finger turn of 10 degrees at rotateSpeed 1 turns the rig
    // by 9 about its own vertical axis.
    transform()->Rotate(Vector3(0.0f, delta * rotateSpeed * 0.01f * 90.0f, 0.0f), Space::Self);
}

// Only x and z are limited; the height stays as it is. The position is written back only when a
// limit changed it.
void CameraViewer::CapCameraMovement()
{
    Transform* rig = transform();
    Vector3 p = rig->position();
    if (p.x < _cameraLimitMin.x)
        p.x = _cameraLimitMin.x;
    if (p.x > _cameraLimitMax.x)
        p.x = _cameraLimitMax.x;
    if (p.z < _cameraLimitMin.z)
        p.z = _cameraLimitMin.z;
    if (p.z > _cameraLimitMax.z)
        p.z = _cameraLimitMax.z;
    if (p != rig->position())
        rig->SetPosition(p);
}

// Gives the signed angle from v1 to v2 in degrees, between -180 and 180: from (1, 0) to (0, -1)
// the cross product is -1 and the result -90. Vectors with practically no length give 0, which
// avoids a division by zero, and the clamp keeps rounding errors from pushing acos outside its
// domain.
float CameraViewer::GetAngle(Vector2 v1, Vector2 v2)
{
    const float cross = v1.x * v2.y - v1.y * v2.x;
    const float sign = cross < 0.0f ? -1.0f : 1.0f;
    const float m = std::sqrt(glm::dot(v1, v1) * glm::dot(v2, v2));
    if (m < 1e-15f)
        return 0.0f;
    return sign * std::acos(std::clamp(glm::dot(v1, v2) / m, -1.0f, 1.0f)) * 57.29578f;
}

// The arguments are half extents around the world origin, so 20 allows x from -20 to 20. They
// should not be negative, or the minimum would exceed the maximum. A rig already outside is moved
// at the next cap, not here.
void CameraViewer::SetCameraLimits(int areaLimitHorizontal, int areaLimitVertical)
{
    _cameraLimitMin = Vector3(static_cast<float>(-areaLimitHorizontal), 0.0f, static_cast<float>(-areaLimitVertical));
    _cameraLimitMax = Vector3(static_cast<float>(areaLimitHorizontal), 0.0f, static_cast<float>(areaLimitVertical));
}

void CameraViewer::SwitchCameraMode()
{
    if (!perspectiveCamera || !topCamera)
        return;
    if (PerspectiveActive()) {
        // The old camera is switched off before the new one goes on, so the two are not active
        // together.
        perspectiveCamera->gameObject()->SetActive(false);
        topCamera->gameObject()->SetActive(true);
        currentActiveCamera = topCamera.get();
        if (viewpointButton)
            viewpointButton->sprite = ortographicIcon;
    } else {
        topCamera->gameObject()->SetActive(false);
        perspectiveCamera->gameObject()->SetActive(true);
        currentActiveCamera = perspectiveCamera.get();
        if (viewpointButton)
            viewpointButton->sprite = perspectiveIcon;
    }
}

// Puts the camera in use back to the world pose saved in Awake, wherever the rig has been panned
// since. The camera's orthographic flag decides which of the two saved poses applies.
void CameraViewer::ResetCamera()
{
    Camera* current = currentActiveCamera.get();
    if (!current)
        return;
    if (current->orthographic) {
        current->transform()->SetEulerAngles(_initialRotationOrtographic);
        current->transform()->SetPosition(_initialPositionOrtographic);
    } else {
        current->transform()->SetPosition(_initialPositionPerspective);
        current->transform()->SetEulerAngles(_initialRotationPerspective);
    }
}
