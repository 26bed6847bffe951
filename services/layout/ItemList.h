#pragma once

#include "services/layout/Item.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The items of a custom line, with the stored list's hidden state, written
// back exactly:
// - Capacity: the length of the storage array. 0 for a list that never held
//   an item, 4 on the first Add, doubled whenever an Add finds it full; a
//   list read from a record keeps the stored length.
// - Version: the modification count; each Add counts one, a list read from a
//   record starts at the stored count.
class ItemList {
public:
    // Throws std::length_error past 2^31 - 1 items.
    void Add(Item item);

    const std::vector<Item>& Items() const { return _items; }
    std::size_t Count() const { return _items.size(); }
    bool Empty() const { return _items.empty(); }
    std::vector<Item>::const_iterator begin() const { return _items.begin(); }
    std::vector<Item>::const_iterator end() const { return _items.end(); }

    std::int32_t Capacity() const { return _capacity; }
    std::int32_t Version() const { return _version; }

    friend bool operator==(const ItemList& a, const ItemList& b);

private:
    friend class LayoutRecordCodec;
    std::vector<Item> _items;
    std::int32_t _capacity = 0;
    std::int32_t _version = 0;
};
