/*
 * Turns a stored layout record into a live item in two stages: the record is checked first, then a
 * copy of its model is posed and given its identifiers and values. Unmakeable judges the record
 * against the models alone, and Spawn adds the check against the item table. Entering the spawned
 * item in that table is left to the caller.
 */
#include "editor/items/StoredItemSpawner.h"

#include "editor/items/ItemCatalogue.h"
#include "editor/items/ItemDictionary.h"
#include "editor/items/Item_Info.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"

#include <cmath>

namespace {

// Why a stored record cannot be spawned into `table`, or the empty text.
std::string Unspawnable(const Item& record, const std::vector<Ref<GameObject>>& models, const ItemDictionary& table)
{
    // The identifier can be dereferenced in the next test because an empty reason means that
    // Unmakeable found one.
    std::string why = StoredItemSpawner::Unmakeable(record, models);
    if (why.empty() && table.ContainsKey(*record.ItemGUID()))
        why = "its identifier is already placed";
    return why;
}

} // namespace

std::string StoredItemSpawner::Unmakeable(const Item& record, const std::vector<Ref<GameObject>>& models)
{
    const std::int32_t type = static_cast<std::int32_t>(record.ItemType());
    // The order of the tests matters: models is indexed only after the size test. With 5 models,
    // type 5 is refused before models[5] is read, and a negative type turns into a huge index that
    // is refused too.
    if (!ItemCatalogue::IsKnown(type) || static_cast<std::size_t>(type) >= models.size() || !models[type])
        return "its kind " + std::to_string(type) + " has no item model";
    if (ItemCatalogue::Get(type).printOnly)
        return "its kind " + std::to_string(type) + " exists only in the print mode";
    if (!record.ItemGUID() || record.ItemGUID()->empty())
        return "it has no identifier";
    if (!record.ItemPosition() || !record.ItemEulerAngles())
        return "it has no position or rotation";
    if (!record.ItemParameters())
        return "it has no parameters";
    // NaN and both infinities fail isfinite.
    for (float v : *record.ItemPosition())
        if (!std::isfinite(v))
            return "its position is not a number";
    for (float v : *record.ItemEulerAngles())
        if (!std::isfinite(v))
            return "its rotation is not a number";
    return {};
}

GameObject* StoredItemSpawner::Spawn(const Item& record, const std::vector<Ref<GameObject>>& models,
                                     const ItemDictionary& table, std::string& why)
{
    why = Unspawnable(record, models, table);
    if (!why.empty())
        return nullptr;
    GameObject* item = Instantiate(models[static_cast<std::size_t>(record.ItemType())].get());
    const auto& p = *record.ItemPosition();
    const auto& r = *record.ItemEulerAngles();
    item->transform()->SetPosition(Vector3(p[0], p[1], p[2]));
    item->transform()->SetEulerAngles(Vector3(r[0], r[1], r[2]));
    Item_Info* info = item->GetComponent<Item_Info>();
    // SetValues can throw when the copy already stands in the scene, for example when the
    // parameters are too short for a stacks key. The handler therefore removes the copy at once,
    // not at the end of the frame.
    try {
        if (!info)
            throw ItemValuesError("its item model has no equipment component");
        info->SetIDs(*record.ItemGUID(), record.ItemParentGUID().value_or(""));
        info->SetValues(record.ItemName().value_or(""), record.ItemDescription().value_or(""),
            record.ItemParameters(), record.ItemParameterName());
    } catch (const std::exception& e) {
        DestroyImmediate(item);
        why = e.what();
        return nullptr;
    }
    return item;
}
