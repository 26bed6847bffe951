#pragma once

#include "editor/items/Item_Info.h"

// Kinds without parameters of their own: the base giving of values.
class Item_Info_NoParameters : public Item_Info {
public:
    void SetValues(const std::string& itemName, const std::string& itemDescription,
        ItemParameterArray itemParameters, const ItemParameterNameArray& itemParameterNames) override
    {
        Item_Info::SetValues(itemName, itemDescription, std::move(itemParameters), itemParameterNames);
    }
};
