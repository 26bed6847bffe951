#pragma once

#include "engine/math/Math.h"

// The arithmetic of placing an item: snapping a floor point and squaring a
// turned item's yaw onto the 15-degree steps.
namespace PlacementMath {

// The floor point p on whole metres; unless the item is a group, moved by
// half a metre on an axis where the map's and the box's widths (the box's
// rounded up) differ in evenness, so that boxes line up with the grid.
Vector3 SnapPosition(const Vector3& p, float mapWidth, float mapHeight, const Vector3& boxSize, bool group);

// The yaw y (degrees, 0 to 360) taken back to the 15-degree step below it:
// y rounded to whole degrees (halves to even), its remainder by 15 taken off
// y, and the result rounded the same way.
float SquaredYaw(float yaw);

} // namespace PlacementMath
