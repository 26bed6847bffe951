#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

#include <memory>
#include <vector>

class Camera;
class Image;
class Sprite;
struct Touch;

// The viewer's camera rig: a perspective camera and a top camera under one
// object that fingers move. One finger pans the rig over the floor (the
// floor follows the finger), two fingers pinch to zoom and twist to turn the
// rig about its up axis; the rig stays inside the area limits. Touches are
// not filtered by the UI. Screen positions are pixels from the lower-left
// corner; angles are degrees, counter-clockwise on screen positive.
class CameraViewer : public Behaviour {
public:
    // ---- set in the scene ----
    float touchDisplacementSpeed = 1.0f;
    float perspectiveTouchZoomSpeed = 0.1f;
    float orthoTouchZoomSpeed = 0.1f;
    float rotateSpeed = 1.0f;
    float zoomMinLimitOrtographic = 5.0f;
    float zoomMaxLimitOrtographic = 215.0f; // set from the map size
    float zoomMinLimitPerspective = 10.0f;  // not used by the touch control
    float zoomMaxLimitPerspective = 100.0f; // set from the map size
    Ref<Camera> perspectiveCamera;
    Ref<Camera> topCamera;
    Ref<Image> viewpointButton;
    std::shared_ptr<Sprite> perspectiveIcon;
    std::shared_ptr<Sprite> ortographicIcon;

    // ---- kept by the code ----
    Ref<Camera> currentActiveCamera;

    // Limits become x in [-horizontal, horizontal] and z in [-vertical, vertical].
    void SetCameraLimits(int areaLimitHorizontal, int areaLimitVertical);
    void SwitchCameraMode();
    void ResetCamera();
    // The signed angle from v1 to v2 in degrees; 0 when either has no length.
    static float GetAngle(Vector2 v1, Vector2 v2);

    // One frame of touch handling on the given touches: pan, pinch, twist,
    // then the limit check (what Update runs on the frame's touches).
    void HandleTouches(const std::vector<Touch>& touches);

    float targetOrtographicSize() const { return _targetOrtographicSize; }
    float targetCameraDistance() const { return _targetCameraDistance; }
    bool isTouchZooming() const { return _bIsTouchZooming; }
    bool isTouchRotating() const { return _bIsTouchRotating; }
    Vector3 cameraLimitMin() const { return _cameraLimitMin; }
    Vector3 cameraLimitMax() const { return _cameraLimitMax; }

protected:
    void Awake() override;
    void Update() override;

private:
    void Pan(const std::vector<Touch>& touches);
    void PinchZoom(const std::vector<Touch>& touches);
    void Twist(const std::vector<Touch>& touches);
    void CapCameraMovement();
    bool PerspectiveActive() const;

    float _targetOrtographicSize = 50.0f;
    float _targetCameraDistance = 30.0f;
    Vector3 _initialPositionPerspective{0.0f}, _initialRotationPerspective{0.0f};
    Vector3 _initialPositionOrtographic{0.0f}, _initialRotationOrtographic{0.0f};
    Vector3 _cameraMovementInput{0.0f};
    Vector3 _targetMovePosition{0.0f};
    Vector3 _cameraLimitMin{0.0f};
    Vector3 _cameraLimitMax{0.0f};
    bool _bIsTouchZooming = false;
    bool _bIsTouchRotating = false;
    const float _minTouchZoomThreshold = 5.0f;   // screen pixels
    const float _minTouchRotateThreshold = 0.5f; // degrees
};
