/*
 * Holds the base behaviour that the equipment kinds inherit: values come in, the animation state
 * is reset, and child items are found in the scene's item table by their parent identifier. SetIDs
 * goes before SetValues, whose error text names the item by its identifier. SetValues ends in the
 * virtual ApplyParameters, where a kind rebuilds itself.
 */
#include "editor/items/Item_Info.h"

#include "editor/items/ItemScene.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <cmath>

Item_Info::Item_Info() = default;

// The materials are copied as shared pointers, so both items point at the same ones. A null array
// stays null.
Item_Info::Item_Info(const Item_Info& other)
    : Behaviour(other)
    , itemType(other.itemType)
    , _itemGUID(other._itemGUID)
    , _itemParentGUID(other._itemParentGUID)
    , _itemName(other._itemName)
    , _itemDescription(other._itemDescription)
    , _itemParameters(other._itemParameters ? std::make_shared<std::vector<std::int32_t>>(*other._itemParameters)
                                            : nullptr)
    , _itemParameterNames(other._itemParameterNames
              ? std::make_shared<std::vector<ItemText>>(*other._itemParameterNames)
              : nullptr)
    , _cachedCurrentRotation(other._cachedCurrentRotation)
    , _objectsToHide(other._objectsToHide)
    , _objetsToHideMaterials(other._objetsToHideMaterials)
    , _bPlay(other._bPlay)
    , _animationStep(other._animationStep)
    , _animationTimer(other._animationTimer)
    , _bPrintCover(other._bPrintCover)
{
}

void Item_Info::SetIDs(const std::string& itemGUID, const std::string& itemParentGUID)
{
    _itemGUID = itemGUID;
    _itemParentGUID = itemParentGUID;
}

void Item_Info::SetValues(const std::string& itemName, const std::string& itemDescription,
    ItemParameterArray itemParameters, const ItemParameterNameArray& itemParameterNames)
{
    (void)itemParameterNames; // the item keeps its model's keys
    _itemName = itemName;
    _itemDescription = itemDescription;
    _itemParameters = std::move(itemParameters);

    if (_itemParameterNames) {
        const std::vector<ItemText>& keys = *_itemParameterNames;
        // Key i belongs to parameter i. With the stacks key at index 1, parameters {3, 0} and a
        // rack level setting of 4.7, the array becomes {3, 4}; a stacks value other than 0 is
        // kept.
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (!keys[i] || *keys[i] != kStacksKey)
                continue;
            if (!_itemParameters || i >= _itemParameters->size())
                throw ItemValuesError("item " + _itemGUID + ": no parameter at index " + std::to_string(i)
                    + " for the key " + kStacksKey);
            if ((*_itemParameters)[i] != 0)
                continue;
            // Without an active item scene the 0 stays.
            if (ItemScene* scene = ItemScene::ActiveItemScene())
                (*_itemParameters)[i] = static_cast<std::int32_t>(std::trunc(scene->RackLevelsSetting()));
        }
    }
    ApplyParameters();
}

void Item_Info::ApplyParameters()
{
    _bPlay = false;
    _animationStep = 0;
    _animationTimer = 0.0f;
}

void Item_Info::PlayAnimations(bool bPlay)
{
    _bPlay = bPlay;
    // A paused animation has a step other than 0 and so resumes where it stopped.
    if (bPlay && _animationStep == 0)
        _animationStep = 1;
}

void Item_Info::StopAnimations()
{
    _animationStep = 0;
    _bPlay = false;
    ResetPositions();
}

void Item_Info::CreateChildObjects()
{
    DeleteChildObjects();
}

void Item_Info::ForceDeleteChildObjects()
{
    Transform* root = transform();
    // Destroy takes effect at the end of the frame, so the child count and the indices hold still
    // during this loop.
    for (int i = 0; i < root->childCount(); ++i) {
        GameObject* child = root->GetChild(i)->gameObject();
        if (child->GetComponent<Item_Info>())
            Destroy(child);
    }
}

std::vector<std::string> Item_Info::DeleteChildObjects()
{
    ItemScene* scene = ItemScene::ActiveItemScene();
    return DeleteChildObjects(scene ? scene->SceneItemDictionary() : nullptr);
}

std::vector<std::string> Item_Info::DeleteChildObjects(ItemDictionary* tablePtr)
{
    std::vector<std::string> removed;
    if (_itemGUID.empty() || gameObject()->name == kGhostName || !tablePtr)
        return removed;
    ItemDictionary& table = *tablePtr;
    std::vector<GameObject*> children;
    for (const ItemDictionary::Entry& entry : table) {
        GameObject* item = entry.item.get();
        Item_Info* info = item ? item->GetComponent<Item_Info>() : nullptr;
        // Comparing with this keeps an item whose parent identifier equals its own from deleting
        // itself.
        if (info && info != this && info->_itemParentGUID == _itemGUID) {
            removed.push_back(entry.key);
            children.push_back(item);
        }
    }
    // The entries are removed after the loop, because erasing during the walk would disturb it,
    // and before the objects are destroyed, so the table keeps no entry for a dying child.
    table.RemoveAll(removed);
    for (GameObject* child : children)
        Destroy(child);
    return removed;
}
