#pragma once

#include "editor/items/ItemDictionary.h"
#include "editor/items/Item_Info.h"
#include "engine/scene/GameObject.h"

// Calls `f` with the equipment component of every item of `items` that still
// stands and has one, in table order.
template <class F>
void ForEachItemInfo(const ItemDictionary& items, F&& f)
{
    for (const ItemDictionary::Entry& entry : items)
        if (GameObject* item = entry.item.get())
            if (Item_Info* info = item->GetComponent<Item_Info>())
                f(*info);
}
