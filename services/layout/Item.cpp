/*
 * Fills and compares the stored form of one placed item. The two setters together overwrite every
 * field, so a full record needs both calls, in either order.
 */
#include "services/layout/Item.h"

#include "services/layout/StoredForm.h"

#include <utility>

using namespace stored_form;

void Item::SetIDs(ItemText itemGUID, ItemText itemParentGUID)
{
    _itemGUID = std::move(itemGUID);
    _itemParentGUID = std::move(itemParentGUID);
}

void Item::SetValues(::ItemType itemType, ItemText itemName, ItemText itemDescription, ItemVector3 itemPosition,
    ItemVector3 itemEulerAngles, ItemParameterArray itemParameters, ItemParameterNameArray itemParameterNames)
{
    _itemType = itemType;
    _itemName = std::move(itemName);
    _itemDescription = std::move(itemDescription);
    _itemPosition = itemPosition;
    _itemEulerAngles = itemEulerAngles;
    // Moves the pointer, not the elements: a later change to the array through another holder
    // shows up in this item too.
    _itemParameters = std::move(itemParameters);
    _itemParameterNames = std::move(itemParameterNames);
}

bool operator==(const Item& a, const Item& b)
{
    // A null text differs from an empty one, since an empty optional equals only another empty
    // optional.
    return a._itemGUID == b._itemGUID && a._itemParentGUID == b._itemParentGUID && a._itemType == b._itemType &&
        a._itemName == b._itemName && a._itemDescription == b._itemDescription &&
        a._itemPosition == b._itemPosition && a._itemEulerAngles == b._itemEulerAngles &&
        SameArray(a._itemParameters, b._itemParameters) && SameArray(a._itemParameterNames, b._itemParameterNames);
}
