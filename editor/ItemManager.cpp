#include "editor/ItemManager.h"

#include "editor/items/ItemCatalogue.h"
#include "editor/items/Item_Info.h"
#include "engine/log/Log.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/Image.h"

#include <cmath>
#include <string>

namespace {

// Why a stored record cannot be spawned, or the empty text.
std::string Unspawnable(const Item& record, const std::vector<Ref<GameObject>>& models)
{
    const std::int32_t type = static_cast<std::int32_t>(record.ItemType());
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
    for (float v : *record.ItemPosition())
        if (!std::isfinite(v))
            return "its position is not a number";
    for (float v : *record.ItemEulerAngles())
        if (!std::isfinite(v))
            return "its rotation is not a number";
    return {};
}

} // namespace

void ItemManager::InitializeItemDictionary()
{
    itemDictionary.Clear();
    _unspawnedRecords.clear();
}

int ItemManager::SpawnLoadedItems(int, int, int, int, int, int, const ItemSaveDictionary& saveDictionary)
{
    _unspawnedRecords.clear();
    auto skip = [this](const ItemSaveDictionary::Entry& entry, const std::string& why) {
        Log::Warning("Stored item " + entry.key + " is not shown: " + why + ". It stays stored as it is.");
        _unspawnedRecords.push_back(entry);
    };

    for (const ItemSaveDictionary::Entry& entry : saveDictionary) {
        const Item& record = entry.value;
        if (std::string why = Unspawnable(record, itemModels); !why.empty()) {
            skip(entry, why);
            continue;
        }
        const std::string& guid = *record.ItemGUID();
        if (itemDictionary.ContainsKey(guid)) {
            skip(entry, "its identifier is already placed");
            continue;
        }
        GameObject* item = Instantiate(itemModels[static_cast<std::size_t>(record.ItemType())].get());
        const auto& p = *record.ItemPosition();
        const auto& r = *record.ItemEulerAngles();
        item->transform()->SetPosition(Vector3(p[0], p[1], p[2]));
        item->transform()->SetEulerAngles(Vector3(r[0], r[1], r[2]));
        Item_Info* info = item->GetComponent<Item_Info>();
        try {
            if (!info)
                throw ItemValuesError("its item model has no equipment component");
            info->SetIDs(guid, record.ItemParentGUID().value_or(""));
            info->SetValues(record.ItemName().value_or(""), record.ItemDescription().value_or(""),
                record.ItemParameters(), record.ItemParameterName());
        } catch (const std::exception& e) {
            DestroyImmediate(item);
            skip(entry, e.what());
            continue;
        }
        itemDictionary.Add(guid, item);
    }

    for (const ItemDictionary::Entry& entry : itemDictionary) {
        GameObject* item = entry.item.get();
        Item_Info* info = item ? item->GetComponent<Item_Info>() : nullptr;
        if (!info || info->ItemParentGUID().empty())
            continue;
        GameObject* parent = itemDictionary.Get(info->ItemParentGUID());
        if (!parent)
            continue; // names no placed item: stays at the top level
        if (parent == item || parent->transform()->IsChildOf(item->transform())) {
            Log::Warning("Stored item " + entry.key + " is not put under " + info->ItemParentGUID()
                + ": that item lies inside it.");
            continue;
        }
        item->transform()->SetParent(parent->transform(), true);
    }
    return static_cast<int>(_unspawnedRecords.size());
}

void ItemManager::StopAnimations()
{
    _bAnimationsPlaying = false;
    if (playButtonImage && playSprite)
        playButtonImage->sprite = playSprite;
    if (playButton) {
        ColorBlock colors;
        colors.normalColor = grayToggle;
        colors.highlightedColor = Vector4(1.0f);
        colors.pressedColor = orangeToggle;
        colors.selectedColor = Vector4(0.0f);
        colors.disabledColor = Vector4(0.784f, 0.784f, 0.784f, 0.5f);
        colors.colorMultiplier = 1.0f;
        colors.fadeDuration = 0.0f;
        playButton->SetColors(colors);
    }
    for (const ItemDictionary::Entry& entry : itemDictionary)
        if (GameObject* item = entry.item.get())
            if (Item_Info* info = item->GetComponent<Item_Info>())
                info->StopAnimations();
}

void ItemManager::UpdateAllItems()
{
    for (const ItemDictionary::Entry& entry : itemDictionary)
        if (GameObject* item = entry.item.get())
            if (Item_Info* info = item->GetComponent<Item_Info>())
                info->ApplyParameters();
}
