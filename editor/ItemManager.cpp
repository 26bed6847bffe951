#include "editor/ItemManager.h"

#include "editor/items/Item_Info.h"
#include "editor/items/StoredItemSpawner.h"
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
        std::string why;
        GameObject* item = StoredItemSpawner::Spawn(entry.value, itemModels, itemDictionary, why);
        if (!item) {
            skip(entry, why);
            continue;
        }
        itemDictionary.Add(*entry.value.ItemGUID(), item);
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
