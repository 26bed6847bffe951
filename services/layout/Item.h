#pragma once

#include "services/ItemType.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Stored texts and arrays may be null; a record read says so, and the loaders
// decide what a null means to them.
using ItemText = std::optional<std::string>;
// x, y, z; a stored array of another length is an error.
using ItemVector3 = std::optional<std::array<float, 3>>;
using ItemParameterArray = std::shared_ptr<std::vector<std::int32_t>>;
using ItemParameterNameArray = std::shared_ptr<std::vector<ItemText>>;

// One placed item as stored. The parameter and parameter-name arrays are held
// by reference: a record made at save time shares them with the live item.
class Item {
public:
    void SetIDs(ItemText itemGUID, ItemText itemParentGUID);
    void SetValues(::ItemType itemType, ItemText itemName, ItemText itemDescription, ItemVector3 itemPosition,
        ItemVector3 itemEulerAngles, ItemParameterArray itemParameters, ItemParameterNameArray itemParameterNames);

    // 36-character lower-case GUID.
    const ItemText& ItemGUID() const { return _itemGUID; }
    // The parent's GUID, the empty text for a top-level item.
    const ItemText& ItemParentGUID() const { return _itemParentGUID; }
    ::ItemType ItemType() const { return _itemType; }
    const ItemText& ItemName() const { return _itemName; }
    const ItemText& ItemDescription() const { return _itemDescription; }
    // World position in metres.
    const ItemVector3& ItemPosition() const { return _itemPosition; }
    // World Euler angles in degrees, as the scene reports them (0 to 360).
    const ItemVector3& ItemEulerAngles() const { return _itemEulerAngles; }
    // Null pointer: stored as null.
    const ItemParameterArray& ItemParameters() const { return _itemParameters; }
    // Localization keys parallel to the parameters. Written on save, never
    // applied on load. Null pointer: stored as null.
    const ItemParameterNameArray& ItemParameterName() const { return _itemParameterNames; }

    // Same stored values; arrays compare by content, not by identity.
    friend bool operator==(const Item& a, const Item& b);

private:
    friend class LayoutRecordDirectReader;
    ItemText _itemGUID;
    ItemText _itemParentGUID;
    ::ItemType _itemType = ::ItemType::BLOQUE;
    ItemText _itemName;
    ItemText _itemDescription;
    ItemVector3 _itemPosition;
    ItemVector3 _itemEulerAngles;
    ItemParameterArray _itemParameters;
    ItemParameterNameArray _itemParameterNames;
};
