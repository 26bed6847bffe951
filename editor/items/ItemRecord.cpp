/*
 * Turns a live item into its stored record, taking the pose from the transform and the rest from
 * the equipment component.
 */
#include "editor/items/ItemRecord.h"

#include "editor/items/Item_Info.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

Item ItemRecord(const GameObject& item, const Item_Info& info)
{
    const Vector3 p = item.transform()->position();
    const Vector3 e = item.transform()->eulerAngles();
    Item record;
    record.SetIDs(info.ItemGUID(), info.ItemParentGUID());
    // Angles are brought into the 0 to 360 range here, so -90 is stored as 270.
    record.SetValues(info.itemType, info.ItemName(), info.ItemDescription(), std::array<float, 3>{p.x, p.y, p.z},
                     std::array<float, 3>{Math::Repeat360(e.x), Math::Repeat360(e.y), Math::Repeat360(e.z)},
                     info.ItemParameters(), info.ItemParameterNames());
    return record;
}
