#pragma once

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/render/ComponentEvent.h"
#include "engine/render/LineList.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Layers.h"

#include <vector>

enum class CameraClearFlags { SKYBOX, SOLID_COLOR, DEPTH, NOTHING };


// Looks along its object's forward axis (+z) with a perspective (vertical
// field of view) or orthographic (half the view height) projection.
// Screen points are in pixels from the screen's lower-left corner, with z
// the depth along the camera's forward axis in metres; viewport points
// run from (0, 0) to (1, 1) over the camera's rect. The camera's pose is
// its object's world position and rotation; scale is ignored.
class Camera final : public Behaviour {
public:
    float fieldOfView = 60.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // Cameras draw in increasing depth; later ones over earlier ones.
    float depth = 0.0f;
    unsigned cullingMask = Layers::ALL;
    CameraClearFlags clearFlags = CameraClearFlags::SKYBOX;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
    // Part of the screen drawn into, in viewport units.
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};

    // Run after the camera has drawn its picture; listeners add lines to
    // postRenderLines. Listeners are not copied by Instantiate.
    ComponentEvent<Camera*> onPostRender;
    LineList postRenderLines;

    Camera() = default;
    Camera(const Camera&) = default;
    ~Camera() override;

    // The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* main();
    // Enabled cameras on active objects, by increasing depth.
    static std::vector<Camera*> allCameras();

    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height of the pixel rect (1 for an empty rect).
    float aspect() const;

    Ray ScreenPointToRay(const Vector3& screenPoint) const;
    Ray ViewportPointToRay(const Vector3& viewportPoint) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewportPoint) const;
    Vector3 ScreenToViewportPoint(const Vector3& screenPoint) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewportPoint) const;

    // World to camera space (left-handed, +z forward) and the projection to
    // clip space with depth in [-1, 1], for the drawing backend.
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;

    // Called by the drawing step after this camera's picture: clears
    // postRenderLines and runs onPostRender.
    void RunPostRender();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Camera-space point at viewport (vx, vy) and depth z.
    Vector3 ViewportToCamera(float vx, float vy, float z) const;
};
