/*
 * Turns mouse and keyboard input into movement of the active editor camera. Update takes the steps
 * in a fixed order: mode and lock keys, zoom, orbit, reset, free look, pan; an orbit or free look
 * in progress keeps Pan from using the same drag. Drags work on floor points found by CastFloor
 * and kept as anchors between frames, with nullVector meaning no anchor. Zoom records the view
 * size or floor distance, by which Pan scales its speed. Start must run first, since ResetCamera
 * returns to the poses it stores.
 */
#include "editor/CameraEditor.h"

#include "editor/EditorMouse.h"
#include "editor/GeneralManager.h"
#include "editor/print/Print3DManager.h"
#include "editor/GridOverlay.h"
#include "editor/ItemManager.h"
#include "engine/input/Input.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsNull(const Vector3& v) { return v == CameraEditor::nullVector; }

Vector2 Pointer()
{
    const Vector3 p = Input::mousePosition();
    return Vector2(p.x, p.y);
}

} // namespace

void CameraEditor::Start()
{
    currentActiveCamera = perspectiveCamera;
    if (perspectiveCamera) {
        _initialPositionPerspective = perspectiveCamera->transform()->position();
        _initialRotationPerspective = perspectiveCamera->transform()->eulerAngles();
        _targetCameraDistance = _initialPositionPerspective.y;
    }
    if (topCamera) {
        _initialPositionOrtographic = topCamera->transform()->position();
        _initialRotationOrtographic = topCamera->transform()->eulerAngles();
    }
    moveAnchorPoint = nullVector;
    rotateAnchorPoint = nullVector;
    if (viewpointButton)
        viewpointButton->sprite = perspectiveIcon;
    _targetOrtographicSize = 50.0f;
}

// Decided by the perspective camera alone, so a missing one also counts as top view.
bool CameraEditor::TopActive() const
{
    return !(perspectiveCamera && perspectiveCamera->gameObject()->activeSelf());
}

bool CameraEditor::UIFocused() const
{
    GeneralManager* manager = GeneralManager::Instance();
    return manager && manager->UIFocused();
}

bool CameraEditor::OverEditorUI() const { return isOverEditorUI && isOverEditorUI(Pointer()); }

// Tests only the CameraMoveFloor layer, so objects on other layers do not block the ray. On a miss
// hitPoint is left untouched and must not be read.
bool CameraEditor::CastFloor(const Vector2& screen, Vector3& hitPoint) const
{
    Camera* camera = currentActiveCamera.get();
    if (!camera)
        return false;
    RaycastHit hit;
    if (!Physics::Raycast(camera->ScreenPointToRay(Vector3(screen.x, screen.y, 0.0f)), hit,
            Physics::INFINITY_DISTANCE, Layers::GetMask({"CameraMoveFloor"})))
        return false;
    hitPoint = hit.point;
    return true;
}

void CameraEditor::Update()
{
    GeneralManager* manager = GeneralManager::Instance();
    if (manager && manager->itemManager && manager->itemManager->selectingGroup)
        return;
    const bool focused = UIFocused();
    if (!focused && Input::GetKeyDown(KeyCode::K))
        SwitchCameraMode();
    if (!focused && Input::GetKeyDown(KeyCode::C)) {
        _bLockMovement = !_bLockMovement;
        if (lockToggle)
            lockToggle->SetIsOnWithoutNotify(_bLockMovement);
    }
    // Zoom comes before the lock test, so a locked camera still zooms; the lock stops everything
    // below.
    Zoom();
    if (_bLockMovement)
        return;
    Orbit();
    if (!focused && Input::GetKeyDown(KeyCode::SPACE))
        ResetCamera();
    if (_bRotating)
        return;
    FreeLook();
    if (!_bRotatingSelf)
        Pan();
}

void CameraEditor::Zoom()
{
    const float a = Input::GetAxis("Mouse ScrollWheel");
    if (a == 0.0f || UIFocused() || EventSystem::IsPointerOverUI(Pointer()))
        return;
    if (TopActive()) {
        if (!topCamera)
            return;
        // The step is a share of the current size. At size 50, a notch of 0.1 with speed 10 gives
        // 50 / 15 * 0.1 * 10, about 3.3, so the view shrinks to about 46.7.
        float size = topCamera->orthographicSize - (_targetOrtographicSize / 15.0f) * a * zoomSpeed;
        size = std::clamp(size, zoomMinLimitOrtographic, zoomMaxLimitOrtographic);
        _targetOrtographicSize = size;
        topCamera->orthographicSize = size;
        return;
    }
    if (!perspectiveCamera)
        return;
    Transform* t = perspectiveCamera->transform();
    const Vector3 c = t->position();
    const Vector2 pointer = Pointer();
    const Vector3 p = perspectiveCamera->ScreenToWorldPoint(Vector3(pointer.x, pointer.y, 10.0f));
    RaycastHit hit;
    const bool hitFloor = Physics::Raycast(Ray(c, glm::normalize(p - c)), hit, Physics::INFINITY_DISTANCE,
        Layers::GetMask({"CameraMoveFloor"}));
    // With no floor under the pointer, Pan gets the largest distance for its speed and the camera
    // stays put.
    _targetCameraDistance = hitFloor ? glm::distance(c, hit.point) : zoomMaxLimitPerspective;
    // At the screen centre p - c is 10 long, so a notch of 0.1 at speed 10 moves the camera 5 *
    // distance / 60: from 120 units away, 10 units.
    const Vector3 n = c + (p - c) * a * zoomSpeed * 0.5f * (_targetCameraDistance / 60.0f);
    if (!hitFloor)
        return;
    const float distance = glm::distance(n, hit.point);
    _targetCameraDistance = distance;
    // Keeps the camera over 1.5 units from the hit point and above height 1.5. Past the far limit
    // only zooming out is refused, so a camera too far away can come back.
    if (distance > 1.5f && n.y > 1.5f && !(distance >= zoomMaxLimitPerspective && a < 0.0f))
        t->SetPosition(n);
}

void CameraEditor::Orbit()
{
    Camera* camera = currentActiveCamera.get();
    if (!camera)
        return;
    const bool shift = Input::GetKey(KeyCode::LEFT_SHIFT);
    const bool start = Input::GetMouseButtonDown(EditorMouse::kMouse3)
        || (Input::GetMouseButtonDown(EditorMouse::kMouse1) && shift);
    if (start && !_bRotating) {
        if (!UIFocused() && !OverEditorUI()) {
            _bRotating = true;
            // Pan does not see this press, so an earlier drag's anchor would survive; releasing
            // Shift with the left button still down would then make Pan jump to it.
            moveAnchorPoint = nullVector;
            Vector3 point;
            if (CastFloor(Pointer(), point)) {
                rotateAnchorPoint = point;
                if (rotationMarkerPrefab)
                    rotationMarker = Instantiate(rotationMarkerPrefab.get());
                if (rotationMarker) {
                    rotationMarker->SetActive(true);
                    rotationMarker->transform()->SetPosition(point);
                }
            } else {
                // The orbit still counts as running, which holds back Pan and FreeLook until
                // release, but without an anchor nothing turns.
                rotateAnchorPoint = nullVector;
            }
        } else {
            rotateAnchorPoint = nullVector;
        }
    }
    if (!_bRotating)
        return;
    const bool held = Input::GetMouseButton(EditorMouse::kMouse3)
        || (Input::GetMouseButton(EditorMouse::kMouse1) && shift);
    if (held && !UIFocused() && !IsNull(rotateAnchorPoint)) {
        Transform* t = camera->transform();
        t->RotateAround(rotateAnchorPoint, Vector3(0, 1, 0), rotateSpeed * 5.0f * Input::GetAxis("Mouse X"));
        // Only the perspective camera tilts. The pose is saved after the horizontal turn, so a
        // refused tilt undoes the tilt alone.
        if (camera == perspectiveCamera.get()) {
            const Vector3 position = t->position();
            const Quaternion rotation = t->rotation();
            const float mouseY = Input::GetAxis("Mouse Y");
            t->RotateAround(rotateAnchorPoint, t->right(), rotateSpeed * -2.0f * mouseY);
            const Vector3 e = t->eulerAngles();
            // Both limits also look at the mouse direction, so a camera already past one can move
            // back. Positive mouse Y lowers the camera; negative raises it, until the pitch passes
            // 80 degrees or the roll shows it has tipped over.
            const bool tooLow = t->position().y < 1.5f && mouseY > 0.0f;
            const bool tooSteep = mouseY < 0.0f && ((e.x > 80.0f && e.x < 270.0f) || (e.z > 90.0f && e.z < 270.0f));
            if (tooLow || tooSteep) {
                t->SetPosition(position);
                t->SetRotation(rotation);
            }
        }
    }
    const bool released = Input::GetMouseButtonUp(EditorMouse::kMouse3)
        || Input::GetMouseButtonUp(EditorMouse::kMouse1) || Input::GetKeyUp(KeyCode::LEFT_SHIFT);
    // Releasing any of the three inputs ends the orbit, whichever one started it.
    if (released) {
        if (rotationMarker)
            Destroy(rotationMarker.get());
        rotationMarker = nullptr;
        _bRotating = false;
    }
}

void CameraEditor::FreeLook()
{
    if (TopActive() || !perspectiveCamera)
        return;
    const bool alt = Input::GetKey(KeyCode::LEFT_ALT);
    if (Input::GetMouseButtonDown(EditorMouse::kMouse1) && alt)
        _bRotatingSelf = true;
    if (!_bRotatingSelf)
        return;
    if (!Input::GetMouseButton(EditorMouse::kMouse1) || !alt) {
        _bRotatingSelf = false;
        return;
    }
    if (UIFocused())
        return;
    Transform* t = perspectiveCamera->transform();
    Vector3 e = t->eulerAngles();
    // Wrapping into 0 to 360 makes looking up read as 315 to 360 and looking down as 0 to 80. From
    // 10, a change of -20 gives -10, which becomes 350 and is allowed; 78 plus 4 gives 82 and is
    // held at 80.
    float pitch = std::fmod(e.x + 2.0f * Input::GetAxis("Mouse Y"), 360.0f);
    if (pitch < 0.0f)
        pitch += 360.0f;
    if (pitch > 80.0f && pitch < 180.0f)
        pitch = 80.0f;
    else if (pitch > 180.0f && pitch < 315.0f)
        pitch = 315.0f;
    t->SetEulerAngles(Vector3(pitch, e.y - 2.0f * Input::GetAxis("Mouse X"), e.z));
}

void CameraEditor::Pan()
{
    Camera* camera = currentActiveCamera.get();
    if (!camera)
        return;
    Transform* t = camera->transform();
    const bool focused = UIFocused();
    const Vector2 pointer = Pointer();

    if (Input::GetMouseButtonDown(EditorMouse::kMouse1)) {
        Vector3 point;
        if (focused || OverEditorUI())
            moveAnchorPoint = nullVector;
        else if (CastFloor(pointer, point))
            moveAnchorPoint = point;
        else
            moveAnchorPoint = nullVector; // a miss never revives an earlier drag's point
    }
    if (Input::GetMouseButton(EditorMouse::kMouse1) && !IsNull(moveAnchorPoint) && !focused) {
        Vector3 point;
        // Moving against the pointer's travel brings the grabbed floor point back under it, so the
        // anchor stays valid throughout the drag. Anchor (10, 0, 5) with the pointer over (12, 0,
        // 5) shifts the camera by (-2, 0, 0).
        if (CastFloor(pointer, point))
            t->Translate(-(point - moveAnchorPoint), Space::World);
    }

    if (focused)
        return;
    _cameraMovementInput = Vector3(0.0f);
    if (!Input::GetKey(KeyCode::LEFT_CONTROL)) {
        const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        // The screen edges pan only where they show the layout: the editor's
        // bars and panels line the edges, and a pointer resting on one of
        // their controls must not send the camera away.
        const bool inside = Input::mousePresent() && pointer.x >= 0.0f && pointer.x <= w && pointer.y >= 0.0f
            && pointer.y <= h && !EventSystem::IsPointerOverUI(pointer);
        // For the top camera, its up vector is the way up the screen. The perspective forward is
        // flattened so that panning keeps the height; looking straight down leaves zero length,
        // which cannot be normalized.
        Vector3 forward = TopActive() ? t->up() : Vector3(t->forward().x, 0.0f, t->forward().z);
        if (!TopActive())
            forward = glm::length(forward) > 0.0f ? glm::normalize(forward) : Vector3(0.0f);
        if ((inside && pointer.x > 0.97f * w) || Input::GetKey(KeyCode::D))
            _cameraMovementInput += t->right();
        if ((inside && pointer.x < 0.03f * w) || Input::GetKey(KeyCode::A))
            _cameraMovementInput -= t->right();
        if ((inside && pointer.y > 0.97f * h) || Input::GetKey(KeyCode::W))
            _cameraMovementInput += forward;
        if ((inside && pointer.y < 0.03f * h) || Input::GetKey(KeyCode::S))
            _cameraMovementInput -= forward;
    }
    // Diagonals, or a key together with an edge, go no faster than one direction. Opposite inputs
    // cancel to zero and skip this.
    if (glm::length(_cameraMovementInput) > 0.0f)
        _cameraMovementInput = glm::normalize(_cameraMovementInput);
    const float scale = TopActive() ? _targetOrtographicSize * 0.02f : _targetCameraDistance * 0.01f;
    _targetMovePosition = t->position() + _cameraMovementInput * mouseDisplacementSpeed * scale;
    // The target is set afresh from the current position each frame, so the speed is steady, not
    // eased. At floor distance 60 it lies 60 * 0.01 * 50 = 30 units ahead, and a 0.02 s frame
    // covers 0.6. The clamp keeps a long frame from overshooting.
    const float f = std::clamp(Time::deltaTime(), 0.0f, 1.0f);
    t->SetPosition(t->position() + (_targetMovePosition - t->position()) * f);
}

void CameraEditor::SwitchCameraMode()
{
    GeneralManager* manager = GeneralManager::Instance();
    // Read before manager->grid is replaced, so that the new camera's grid can take over the shown
    // or hidden state at the end.
    const bool gridDrawing = manager && manager->grid && manager->grid->enabled();
    const bool toTop = !TopActive();
    if (perspectiveCamera)
        perspectiveCamera->gameObject()->SetActive(!toTop);
    if (topCamera)
        topCamera->gameObject()->SetActive(toTop);
    Camera* active = toTop ? topCamera.get() : perspectiveCamera.get();
    GridOverlay* newGrid = active ? active->gameObject()->GetComponent<GridOverlay>() : nullptr;
    if (newGrid && manager) {
        newGrid->SetDimensions(static_cast<int>(manager->MapWidth()), static_cast<int>(manager->MapHeight()));
        manager->grid = newGrid;
    }
    if (viewpointButton)
        viewpointButton->sprite = toTop ? ortographicIcon : perspectiveIcon;
    currentActiveCamera = active;
    if (Print3DManager* print = Print3DManager::Instance())
        print->AssignEventCameraToWorldButtons(active);
    // Must follow the SetActive calls, since ResetCamera chooses its camera through TopActive.
    ResetCamera();
    if (newGrid)
        newGrid->SetEnabled(gridDrawing);
}

void CameraEditor::ResetCamera()
{
    if (TopActive()) {
        if (topCamera) {
            topCamera->transform()->SetEulerAngles(_initialRotationOrtographic);
            topCamera->transform()->SetPosition(_initialPositionOrtographic);
        }
        return;
    }
    if (!perspectiveCamera)
        return;
    GeneralManager* manager = GeneralManager::Instance();
    GameObject* picked = manager && manager->itemManager ? manager->itemManager->pickedItem.get() : nullptr;
    // With a picked item the camera goes 30 units above it and 30 back along world z: an item at
    // (5, 0, 5) gives (5, 30, -25).
    perspectiveCamera->transform()->SetPosition(
        picked ? picked->transform()->position() + Vector3(0.0f, 30.0f, -30.0f) : _initialPositionPerspective);
    perspectiveCamera->transform()->SetEulerAngles(_initialRotationPerspective);
}
