#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

#include <functional>
#include <memory>

class Camera;
class GameObject;
class Image;
class Sprite;
class Toggle;

// Drives the editor's two cameras: a perspective camera that pans over the
// floor, zooms toward the cursor, orbits about a floor point and looks
// around, and an orthographic top camera that pans, zooms by size and turns
// about the vertical. One is active at a time.
//
// Speeds are for the engine's axis scale: "Mouse X" and "Mouse Y" give 0.1
// per pixel, "Mouse ScrollWheel" 0.1 per notch. With the defaults a notch
// zooms the top view by 1/15 of its size and the perspective camera by 1/12
// of its distance to the floor, a pixel of orbit turns half a degree, and
// the pan reaches about half the camera's floor distance per second.
class CameraEditor : public Behaviour {
public:
    static constexpr float kNull = -9999.0f;
    static inline const Vector3 nullVector{kNull, kNull, kNull};

    // Set in the scene.
    float mouseDisplacementSpeed = 50.0f;
    float zoomSpeed = 10.0f;
    float zoomMinLimitOrtographic = 5.0f;
    float zoomMinLimitPerspective = 1.5f; // not used: the floor distance limit is fixed
    float rotateSpeed = 1.0f;
    Ref<Camera> perspectiveCamera;
    Ref<Camera> topCamera;
    Ref<Toggle> lockToggle;
    Ref<Image> viewpointButton;
    std::shared_ptr<Sprite> perspectiveIcon;
    std::shared_ptr<Sprite> ortographicIcon;
    Ref<GameObject> rotationMarkerPrefab;

    // Written from the map size.
    float zoomMaxLimitOrtographic = 215.0f;
    float zoomMaxLimitPerspective = 500.0f;

    Ref<Camera> currentActiveCamera;
    Vector3 moveAnchorPoint = nullVector;
    Vector3 rotateAnchorPoint = nullVector;
    Ref<GameObject> rotationMarker;

    void SwitchCameraMode();
    void ResetCamera();
    void CameraLockButton(bool bLock) { _bLockMovement = bLock; }

    bool locked() const { return _bLockMovement; }
    bool rotating() const { return _bRotating; }
    bool rotatingSelf() const { return _bRotatingSelf; }
    float targetOrtographicSize() const { return _targetOrtographicSize; }
    float targetCameraDistance() const { return _targetCameraDistance; }

    // The screen area of the editor's own panels (the item panel): no pan
    // anchor or orbit starts there. Set by the item manager's scene.
    std::function<bool(Vector2)> isOverEditorUI;

    // The per-frame input handling (public so that its cost can be measured alone).
    void Update() override;

protected:
    void Start() override;

private:
    bool TopActive() const;
    bool UIFocused() const;
    bool OverEditorUI() const;
    bool CastFloor(const Vector2& screen, Vector3& hit) const;
    void Zoom();
    void Orbit();
    void FreeLook();
    void Pan();

    bool _bLockMovement = false;
    float _targetOrtographicSize = 50.0f;
    float _targetCameraDistance = 0.0f;
    Vector3 _initialPositionPerspective{0.0f}, _initialRotationPerspective{0.0f};
    Vector3 _initialPositionOrtographic{0.0f}, _initialRotationOrtographic{0.0f};
    Vector3 _cameraMovementInput{0.0f};
    Vector3 _targetMovePosition{0.0f};
    bool _bRotating = false;
    bool _bRotatingSelf = false;
};
