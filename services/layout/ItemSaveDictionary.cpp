/*
 * Keeps items in insertion order in a vector, with a hash index of entry positions beside it. A
 * lookup builds the index when it is absent or too small, Append extends it while it has room, and
 * Remove drops it. The stored hash size plays no part in sizing this index.
 */
#include "services/layout/ItemSaveDictionary.h"

#include "services/layout/StoredForm.h"

#include <stdexcept>
#include <utility>

using namespace stored_form;

// Linear probing from the key's hash. The slot count must be a power of two for the mask to work,
// and a free slot must exist or the loop never ends.
void ItemSaveDictionary::IndexEntry(std::size_t entry) const
{
    std::size_t mask = _slots.size() - 1;
    std::size_t slot = std::size_t(NrbfText::Hash(_entries[entry].key)) & mask;
    while (_slots[slot] != 0)
        slot = (slot + 1) & mask;
    _slots[slot] = std::uint32_t(entry + 1);
}

std::size_t ItemSaveDictionary::IndexOf(std::string_view key) const
{
    if (_entries.empty())
        return NOT_FOUND;
    // At least half the slots stay free, which ends the probing. With 9 entries and no index,
    // capacity goes from 16 to 32 and 64 slots are made, enough for 32 entries before a rebuild.
    if (_slots.size() < _entries.size() * 2) {
        std::size_t capacity = 16;
        while (capacity < _entries.size() * 2)
            capacity *= 2;
        _slots.assign(capacity * 2, 0);
        for (std::size_t i = 0; i < _entries.size(); ++i)
            IndexEntry(i);
    }
    std::size_t mask = _slots.size() - 1;
    std::size_t slot = std::size_t(NrbfText::Hash(key)) & mask;
    while (std::uint32_t s = _slots[slot]) {
        if (_entries[s - 1].key == key)
            return s - 1;
        slot = (slot + 1) & mask;
    }
    return NOT_FOUND;
}

Item& ItemSaveDictionary::Append(std::string key, Item item)
{
    if (std::int64_t(_entries.size()) >= _hashSize)
        _hashSize = GrownHashSize(_hashSize);
    _entries.push_back({std::move(key), std::move(item)});
    // Keep a built index current while it has room; otherwise the next lookup rebuilds it.
    if (_slots.size() >= _entries.size() * 2)
        IndexEntry(_entries.size() - 1);
    return _entries.back().value;
}

void ItemSaveDictionary::Add(std::string key, Item item)
{
    if (IndexOf(key) != NOT_FOUND)
        throw std::invalid_argument("the item table already holds the key " + key);
    Append(std::move(key), std::move(item));
    _version = Next(_version);
}

bool ItemSaveDictionary::Remove(std::string_view key)
{
    std::size_t index = IndexOf(key);
    if (index == NOT_FOUND)
        return false;
    _entries.erase(_entries.begin() + std::ptrdiff_t(index));
    // Erasing shifts later entries down, so the positions held in the slots no longer match.
    _slots.clear();
    _version = Next(_version);
    return true;
}

// The pointer holds only until the next Add or Remove, which may move the entries.
const Item* ItemSaveDictionary::Find(std::string_view key) const
{
    std::size_t index = IndexOf(key);
    return index == NOT_FOUND ? nullptr : &_entries[index].value;
}

Item* ItemSaveDictionary::Find(std::string_view key)
{
    std::size_t index = IndexOf(key);
    return index == NOT_FOUND ? nullptr : &_entries[index].value;
}

bool operator==(const ItemSaveDictionary& a, const ItemSaveDictionary& b)
{
    if (a._version != b._version || a._hashSize != b._hashSize || a._entries.size() != b._entries.size())
        return false;
    for (std::size_t i = 0; i < a._entries.size(); ++i)
        if (a._entries[i].key != b._entries[i].key || !(a._entries[i].value == b._entries[i].value))
            return false;
    return true;
}
