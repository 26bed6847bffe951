#pragma once

#include "engine/math/Color.h"

#include <memory>

class GameObject;
class Image;
class Material;
class Sprite;
class Texture;
class Toggle;

// The floor of a layout scene as the map size and the floor controls set it.

// The floor takes the map size; its edges (`subFloor`) reach half as far again.
void ScaleFloor(GameObject* floor, GameObject* subFloor, float mapWidth, float mapHeight);

// The cameras' zoom maxima for a map of this size.
float OrthographicZoomMax(float mapWidth, float mapHeight);
float PerspectiveZoomMax(float mapWidth, float mapHeight);

// Shows or hides the floor's edges and gives the edges button its icon.
void ShowFloorEdges(bool shown, GameObject* subFloor, Image* edgesButton, const std::shared_ptr<Sprite>& shownIcon,
                    const std::shared_ptr<Sprite>& hiddenIcon);

// Lays `picture` on the floor in white and switches the toggle on; without a
// picture nothing changes.
void LayFloorPicture(const std::shared_ptr<Texture>& picture, Material* floorMaterial, Toggle* floorToggle);
// Takes the picture off the floor, paints it `floorColor` and switches the
// toggle off.
void ClearFloorPicture(const Color& floorColor, Material* floorMaterial, Toggle* floorToggle);
