/*
 * Queues a camera's floor grid as line segments each time that camera has rendered. OnEnable
 * subscribes Draw to the camera on the same object and OnDisable takes the subscription back.
 */
#include "editor/GridOverlay.h"

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"

// The listener id and flag are left at their defaults, so a copy starts unsubscribed and cannot
// remove the subscription of its source.
GridOverlay::GridOverlay(const GridOverlay& other)
    : Behaviour(other)
    , gridMaterial(other.gridMaterial)
    , gridSizeX(other.gridSizeX)
    , gridSizeZ(other.gridSizeZ)
    , startX(other.startX)
    , startZ(other.startZ)
    , step(other.step)
    , offsetY(other.offsetY)
    , mainColor(other.mainColor)
{
}

void GridOverlay::SetDimensions(int width, int depth)
{
    gridSizeX = width;
    gridSizeZ = depth;
    // Half the size below zero centres the grid on the origin: a width of 100 starts at -50 and
    // ends at 50.
    startX = static_cast<float>(width) * -0.5f;
    startZ = static_cast<float>(depth) * -0.5f;
}

void GridOverlay::Draw(Camera& camera) const
{
    // With a step of 0 or less the loops below would not end.
    if (step <= 0.0f)
        return;
    // The material's colour tinted by the main colour (white: the material's own).
    const Color base = gridMaterial ? gridMaterial->color : Color::white();
    const Color color(base.r * mainColor.r, base.g * mainColor.g, base.b * mainColor.b, base.a * mainColor.a);
    const float sizeX = static_cast<float>(gridSizeX), sizeZ = static_cast<float>(gridSizeZ);
    // The bound is inclusive to close the far edge: depth 100 with step 1 gives 101 lines.
    for (float d = 0.0f; d <= sizeZ; d += step)
        camera.postRenderLines.Add(Vector3(startX, offsetY, startZ + d), Vector3(startX + sizeX, offsetY, startZ + d), color);
    for (float d = 0.0f; d <= sizeX; d += step)
        camera.postRenderLines.Add(Vector3(startX + d, offsetY, startZ), Vector3(startX + d, offsetY, startZ + sizeZ), color);
}

void GridOverlay::OnEnable()
{
    Camera* camera = gameObject()->GetComponent<Camera>();
    if (!camera)
        return;
    _listener = camera->onPostRender.AddListener([this](Camera* c) { Draw(*c); });
    _listening = true;
}

void GridOverlay::OnDisable()
{
    if (!_listening)
        return;
    if (Camera* camera = gameObject()->GetComponent<Camera>())
        camera->onPostRender.RemoveListener(_listener);
    _listening = false;
}
