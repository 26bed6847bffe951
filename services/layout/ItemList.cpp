/*
 * Appends items while tracking the capacity and version that the stored list carries, kept apart
 * from the vector's own capacity.
 */
#include "services/layout/ItemList.h"

#include "services/layout/StoredForm.h"

#include <limits>
#include <stdexcept>
#include <utility>

using namespace stored_form;

void ItemList::Add(Item item)
{
    constexpr std::int64_t MAX_ARRAY_LENGTH = 0x7FEFFFFF;
    // Grows only when exactly full: the fifth Add to a list of capacity 4 makes it 8.
    if (std::int64_t(_items.size()) == _capacity) {
        std::int64_t capacity = _capacity == 0 ? 4 : 2 * std::int64_t(_capacity);
        if (capacity > MAX_ARRAY_LENGTH)
            capacity = MAX_ARRAY_LENGTH;
        // At the cap doubling gains nothing, so growth goes one slot at a time.
        if (capacity < std::int64_t(_items.size()) + 1)
            capacity = std::int64_t(_items.size()) + 1;
        if (capacity > std::numeric_limits<std::int32_t>::max())
            throw std::length_error("an item list holds at most 2^31 - 1 items");
        _capacity = std::int32_t(capacity);
    }
    _items.push_back(std::move(item));
    _version = Next(_version);
}

bool operator==(const ItemList& a, const ItemList& b)
{
    return a._capacity == b._capacity && a._version == b._version && a._items == b._items;
}
