/*
 * Turns the row and column numbers of a layout into the cell counts a store is built with, and
 * lays the thin slab under the grid.
 */
#include "equipment/storage/StoreGrid.h"

#include "editor/items/Item_Info.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "equipment/common/GeneratedCaps.h"
#include "equipment/common/GeneratedParts.h"

#include <string>

int StoreGrid::Count(std::int32_t value, const Item_Info& item, std::string_view what)
{
    const int count = GeneratedCaps::Capped(value, GeneratedCaps::kStoreCells, item, what);
    // The capped count is tested but the raw value is printed, so -3 is logged as -3 while the
    // axis gets 0 cells.
    if (count < 1)
        Log::Warning("Item " + item.ItemGUID() + " (" + item.ItemName() + "): " + std::string(what) + " "
                     + std::to_string(value) + " makes no cell; the store is built with size 0 on that axis");
    return count;
}

GameObject* StoreGrid::Floor(Transform* root, float width, float depth, std::shared_ptr<Material> material)
{
    // The centre sits at half the 0.05 thickness, so the slab spans 0 to 0.05 above the root.
    GameObject* floor = GeneratedParts::Cube("AlmacenFloor", root, Vector3(0.0f, 0.025f, 0.0f),
        Vector3(width, 0.05f, depth), std::move(material));
    floor->layer = Layers::NameToLayer("Item");
    return floor;
}
