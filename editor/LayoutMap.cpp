/*
 * Applies the map size and floor controls to the scene objects it is given. The functions keep no
 * state and can be called in any order, though the two picture functions overwrite each other's
 * texture, colour and toggle. Missing objects are skipped.
 */
#include "editor/LayoutMap.h"

#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

#include <algorithm>

void ScaleFloor(GameObject* floor, GameObject* subFloor, float mapWidth, float mapHeight)
{
    if (floor)
        floor->transform()->localScale = Vector3(mapWidth, 1.0f, mapHeight);
    if (subFloor)
        subFloor->transform()->localScale = Vector3(1.5f * mapWidth, 1.0f, 1.5f * mapHeight);
}

// A quarter of the longer side on top of 42: a map of 100 by 60 gives 67. The cap of 215 is
// reached at a side of 692.
float OrthographicZoomMax(float mapWidth, float mapHeight)
{
    return std::clamp(42.0f + 0.25f * std::max(mapWidth, mapHeight), 42.0f, 215.0f);
}

// The longer side itself within 100 to 500, so 60 gives 100 and 700 gives 500.
float PerspectiveZoomMax(float mapWidth, float mapHeight)
{
    return std::clamp(std::max(mapWidth, mapHeight), 100.0f, 500.0f);
}

void ShowFloorEdges(bool shown, GameObject* subFloor, Image* edgesButton, const std::shared_ptr<Sprite>& shownIcon,
                    const std::shared_ptr<Sprite>& hiddenIcon)
{
    // Only the renderer is switched, so the object itself stays active.
    if (subFloor)
        if (auto* renderer = subFloor->GetComponent<MeshRenderer>())
            renderer->SetEnabled(shown);
    if (edgesButton)
        edgesButton->sprite = shown ? shownIcon : hiddenIcon;
}

void LayFloorPicture(const std::shared_ptr<Texture>& picture, Material* floorMaterial, Toggle* floorToggle)
{
    if (!picture)
        return;
    if (floorMaterial) {
        floorMaterial->mainTexture = picture;
        // White leaves the picture's own colours untinted, since the material colour multiplies
        // the texture.
        floorMaterial->color = Color::white();
    }
    if (floorToggle)
        floorToggle->SetIsOnWithoutNotify(true);
}

void ClearFloorPicture(const Color& floorColor, Material* floorMaterial, Toggle* floorToggle)
{
    // Set without notifying, so the toggle's listeners do not run in answer to this change.
    if (floorToggle)
        floorToggle->SetIsOnWithoutNotify(false);
    if (floorMaterial) {
        floorMaterial->mainTexture = nullptr;
        floorMaterial->color = floorColor;
    }
}
