#pragma once

#include "services/layout/Item.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The item table of a layout record: item identifier -> Item, in insertion
// order (the load spawns items in this order). It carries the stored table's
// hidden state, written back exactly:
// - Version: the modification count. A new table counts each Add and each
//   Remove that found its key; a table read from a record starts at the
//   stored count.
// - HashSize: the bucket count. 0 while the table never held an entry (then
//   the stored form has no entry array); a new table takes 3 on its first
//   Add and, when an Add finds it full, grows to the first prime of the
//   standard sequence not below twice its count (7, 17, 37, 89, 197, ...). A
//   table read from a record keeps the stored value.
class ItemSaveDictionary {
public:
    struct Entry {
        std::string key;
        Item value;
    };

    // Appends an entry; throws std::invalid_argument when the key is present.
    void Add(std::string key, Item item);
    // Removes the entry of `key`; false when there is none. The others keep their order.
    bool Remove(std::string_view key);
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    const Item* Find(std::string_view key) const;
    Item* Find(std::string_view key);

    std::size_t Count() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }
    std::vector<Entry>::const_iterator begin() const { return _entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return _entries.end(); }

    std::int32_t Version() const { return _version; }
    std::int32_t HashSize() const { return _hashSize; }
    bool EverHeldEntry() const { return _hashSize != 0; }

    // Same entries in the same order and the same hidden state.
    friend bool operator==(const ItemSaveDictionary& a, const ItemSaveDictionary& b);

private:
    friend class LayoutRecordCodec;
    friend class LayoutRecordDirectReader;
    static constexpr std::size_t NOT_FOUND = static_cast<std::size_t>(-1);
    std::size_t IndexOf(std::string_view key) const;
    // Appends without a key check or a version change; grows HashSize as an
    // insertion into a full table does. Returns the new entry's item.
    Item& Append(std::string key, Item item);
    void IndexEntry(std::size_t entry) const;

    std::vector<Entry> _entries;
    // Lookup index over _entries, built on the first lookup and dropped by a
    // removal: open addressing, entry index + 1, 0 for a free slot.
    mutable std::vector<std::uint32_t> _slots;
    std::int32_t _version = 0;
    std::int32_t _hashSize = 0;
};
