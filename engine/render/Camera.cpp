/*
 * Keeps a list of the enabled cameras and converts points between screen, viewport, camera and
 * world space. Screen conversions go through viewport space, which takes its pixels from the
 * current Screen size, so results follow a resize at once. ViewportToCamera undoes the projection
 * for both rays and world points, and WorldToViewportPoint applies it; the two must use the same
 * formulas to stay inverses.
 */
#include "engine/render/Camera.h"

#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace {
// Holds the cameras in the order they were enabled, without owning them. Being a function-local
// static, the list is built at its first use, whatever the start-up order.
std::vector<Camera*>& Enabled()
{
    static std::vector<Camera*> cameras;
    return cameras;
}
} // namespace

Camera::~Camera()
{
    // Erasing a camera that OnDisable has already taken out does nothing; one still listed would
    // leave a dangling pointer for main and allCameras.
    std::erase(Enabled(), this);
}

void Camera::OnEnable()
{
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end())
        Enabled().push_back(this);
}

void Camera::OnDisable()
{
    std::erase(Enabled(), this);
}

Camera* Camera::main()
{
    for (Camera* c : Enabled())
        if (c->gameObject()->tag == "MainCamera")
            return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras()
{
    std::vector<Camera*> out = Enabled();
    // Sorts a copy, so main keeps searching in enabling order; the stable sort also leaves cameras
    // of equal depth in that order.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Rect Camera::pixelRect() const
{
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

int Camera::pixelWidth() const
{
    // Rounds to the nearest pixel: a rect width of 0.5 on a 1125-pixel screen is 562.5, which
    // gives 563.
    return static_cast<int>(std::lround(pixelRect().width));
}

int Camera::pixelHeight() const
{
    return static_cast<int>(std::lround(pixelRect().height));
}

float Camera::aspect() const
{
    Rect r = pixelRect();
    return r.width > 0.0f && r.height > 0.0f ? r.width / r.height : 1.0f;
}

Vector3 Camera::ViewportToCamera(float vx, float vy, float z) const
{
    float nx = vx * 2.0f - 1.0f, ny = vy * 2.0f - 1.0f;
    if (orthographic)
        return {nx * orthographicSize * aspect(), ny * orthographicSize, z};
    // With a 60 degree field of view t is about 0.577, so the top edge (vy = 1) at z = 10 lies
    // about 5.77 above the axis.
    float t = std::tan(fieldOfView * 0.5f * Math::Deg2Rad);
    return {nx * t * aspect() * z, ny * t * z, z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& p) const
{
    Rect r = pixelRect();
    float vx = r.width != 0.0f ? (p.x - r.x) / r.width : 0.0f;
    float vy = r.height != 0.0f ? (p.y - r.y) / r.height : 0.0f;
    return {vx, vy, p.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const
{
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Ray Camera::ViewportPointToRay(const Vector3& v) const
{
    Quaternion rot = transform()->rotation();
    Vector3 pos = transform()->position();
    if (orthographic) {
        Vector3 origin = ViewportToCamera(v.x, v.y, nearClipPlane);
        return Ray(pos + rot * origin, rot * Vector3(0, 0, 1));
    }
    // The camera sits at the origin of its own space, so the point on the near plane is also the
    // ray's direction; the ray starts on that plane, not at the camera.
    Vector3 onNear = ViewportToCamera(v.x, v.y, nearClipPlane);
    return Ray(pos + rot * onNear, rot * onNear);
}

Ray Camera::ScreenPointToRay(const Vector3& screenPoint) const
{
    return ViewportPointToRay(ScreenToViewportPoint(screenPoint));
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const
{
    Vector3 p = Vector3(worldToCameraMatrix() * Vector4(world, 1.0f));
    float nx, ny;
    if (orthographic) {
        nx = p.x / (orthographicSize * aspect());
        ny = p.y / orthographicSize;
    } else {
        // Behind the camera p.z is negative and the picture comes out mirrored, so callers must
        // check the returned z before using x and y.
        float t = std::tan(fieldOfView * 0.5f * Math::Deg2Rad);
        // A point in the camera plane has no projection; it goes to infinity like the division says.
        nx = p.x / (p.z * t * aspect());
        ny = p.y / (p.z * t);
    }
    return {(nx + 1.0f) * 0.5f, (ny + 1.0f) * 0.5f, p.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const
{
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const
{
    Vector3 p = ViewportToCamera(v.x, v.y, v.z);
    return transform()->position() + transform()->rotation() * p;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screenPoint) const
{
    return ViewportToWorldPoint(ScreenToViewportPoint(screenPoint));
}

Matrix4 Camera::worldToCameraMatrix() const
{
    Matrix4 camToWorld = Math::TRS(transform()->position(), transform()->rotation(), Vector3(1.0f));
    return glm::inverse(camToWorld);
}

Matrix4 Camera::projectionMatrix() const
{
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(fieldOfView * Math::Deg2Rad, aspect(), nearClipPlane, farClipPlane);
}

void Camera::RunPostRender()
{
    // Clearing first keeps the lines of the previous run from piling up; those the listeners add
    // now stay until the next run.
    postRenderLines.Clear();
    onPostRender.Invoke(this);
}
