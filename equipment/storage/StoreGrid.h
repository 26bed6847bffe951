#pragma once

#include "engine/math/Math.h"

#include <memory>
#include <string_view>

class GameObject;
class Item_Info;
class Material;
class Transform;

// What the two stores share: their grid's row and column counts as built,
// and the floor slab that stands under the grid.
class StoreGrid {
public:
    // `value` within [0, the store cap]. A count below 1 builds no cell on
    // its axis, which then has size 0; that is logged naming `item`.
    static int Count(std::int32_t value, const Item_Info& item, std::string_view what);

    // The floor slab of a W x D grid under `root`, on the layer "Item",
    // 0.05 m thick with its top at 0.05, without a collision volume.
    static GameObject* Floor(Transform* root, float width, float depth, std::shared_ptr<Material> material);
};
