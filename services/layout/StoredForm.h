#pragma once

// Internal to the layout record's writer and readers: the class and member
// names of the stored form, the table's growth and small shared helpers.

#include "services/layout/Item.h"

#include "engine/io/nrbf/NrbfClassMetadata.h"
#include "engine/io/nrbf/NrbfText.h"
#include "engine/io/nrbf/NrbfTypeName.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace stored_form {

// ---- names of the stored form --------------------------------------------

// The simple name of our own code library is ours to choose; it is the same
// in every record we write. Readers never depend on it.
inline constexpr std::string_view LIBRARY_NAME = "Configurator, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view CORE_LIBRARY_NAME =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
inline constexpr std::int32_t LIBRARY_ID = 2;

inline constexpr std::string_view SAVE_DATA_CLASS = "SaveData";
inline constexpr std::string_view ITEM_CLASS = "Item";
inline constexpr std::string_view ITEM_TYPE_CLASS = "ItemType";
inline constexpr std::string_view COMPARER_CLASS = "System.Collections.Generic.InternalStringComparer";

inline const std::string& TableClass()
{
    static const std::string name = NrbfTypeName::Generic("System.Collections.Generic.Dictionary`2",
        {{"System.String", CORE_LIBRARY_NAME}, {ITEM_CLASS, LIBRARY_NAME}});
    return name;
}

inline const std::string& EntryClass()
{
    static const std::string name = NrbfTypeName::Generic("System.Collections.Generic.KeyValuePair`2",
        {{"System.String", CORE_LIBRARY_NAME}, {ITEM_CLASS, LIBRARY_NAME}});
    return name;
}

inline const std::string& ListClass()
{
    static const std::string name =
        NrbfTypeName::Generic("System.Collections.Generic.List`1", {{ITEM_CLASS, LIBRARY_NAME}});
    return name;
}

// Member names, in the order every record is written.
inline constexpr std::string_view SAVE_DATA_MEMBERS[] = {
    "blockLength", "blocksPerRack", "rackLevels", "rackRows", "mapWidth", "mapHeight", "itemSaveDictionary"};
inline constexpr std::string_view TABLE_MEMBERS[] = {"Version", "Comparer", "HashSize", "KeyValuePairs"};
inline constexpr std::string_view ENTRY_MEMBERS[] = {"key", "value"};
inline constexpr std::string_view ITEM_MEMBERS[] = {"_itemGUID", "_itemParentGUID", "_itemType", "_itemName",
    "_itemDescription", "_itemPosition", "_itemEulerAngles", "_itemParameters", "_itemParameterNames"};
inline constexpr std::string_view ITEM_TYPE_MEMBERS[] = {"value__"};
inline constexpr std::string_view LIST_MEMBERS[] = {"_items", "_size", "_version"};

struct Metadata {
    NrbfClassMetadata saveData;
    NrbfClassMetadata emptyTable; // a table that never held an entry: no KeyValuePairs
    NrbfClassMetadata table;
    NrbfClassMetadata comparer;
    NrbfClassMetadata entry;
    NrbfClassMetadata item;
    NrbfClassMetadata itemType;
    NrbfClassMetadata list;
};

inline NrbfClassMetadata::Member M(std::string_view name, NrbfMemberType type)
{
    return {std::string(name), std::move(type)};
}

inline const Metadata& Classes()
{
    static const Metadata metadata = [] {
        auto i32 = NrbfMemberType::Primitive(NrbfPrimitiveType::INT32);
        std::vector<NrbfClassMetadata::Member> saveData;
        for (int i = 0; i < 6; ++i)
            saveData.push_back(M(SAVE_DATA_MEMBERS[i], i32));
        saveData.push_back(M(SAVE_DATA_MEMBERS[6], NrbfMemberType::SystemClass(TableClass())));
        std::vector<NrbfClassMetadata::Member> table = {
            M(TABLE_MEMBERS[0], i32),
            M(TABLE_MEMBERS[1], NrbfMemberType::SystemClass(std::string(COMPARER_CLASS))),
            M(TABLE_MEMBERS[2], i32),
        };
        std::vector<NrbfClassMetadata::Member> emptyTable = table;
        table.push_back(M(TABLE_MEMBERS[3], NrbfMemberType::SystemClass(EntryClass() + "[]")));
        auto item = NrbfMemberType::Class(std::string(ITEM_CLASS), LIBRARY_ID);
        auto text = NrbfMemberType::String();
        auto floats = NrbfMemberType::PrimitiveArray(NrbfPrimitiveType::SINGLE);
        return Metadata{
            NrbfClassMetadata(SAVE_DATA_CLASS, saveData, LIBRARY_ID),
            NrbfClassMetadata(TableClass(), emptyTable),
            NrbfClassMetadata(TableClass(), table),
            NrbfClassMetadata(COMPARER_CLASS, {}),
            NrbfClassMetadata(EntryClass(), {M(ENTRY_MEMBERS[0], text), M(ENTRY_MEMBERS[1], item)}),
            NrbfClassMetadata(ITEM_CLASS,
                {M(ITEM_MEMBERS[0], text), M(ITEM_MEMBERS[1], text),
                    M(ITEM_MEMBERS[2], NrbfMemberType::Class(std::string(ITEM_TYPE_CLASS), LIBRARY_ID)),
                    M(ITEM_MEMBERS[3], text), M(ITEM_MEMBERS[4], text), M(ITEM_MEMBERS[5], floats),
                    M(ITEM_MEMBERS[6], floats),
                    M(ITEM_MEMBERS[7], NrbfMemberType::PrimitiveArray(NrbfPrimitiveType::INT32)),
                    M(ITEM_MEMBERS[8], NrbfMemberType::StringArray())},
                LIBRARY_ID),
            NrbfClassMetadata(ITEM_TYPE_CLASS, {M(ITEM_TYPE_MEMBERS[0], i32)}, LIBRARY_ID),
            NrbfClassMetadata(ListClass(),
                {M(LIST_MEMBERS[0], NrbfMemberType::Class(std::string(ITEM_CLASS) + "[]", LIBRARY_ID)),
                    M(LIST_MEMBERS[1], i32), M(LIST_MEMBERS[2], i32)}),
        };
    }();
    return metadata;
}

// ---- the table's growth ----------------------------------------------------

inline constexpr std::int32_t PRIMES[] = {3, 7, 11, 17, 23, 29, 37, 47, 59, 71, 89, 107, 131, 163, 197, 239, 293, 353,
    431, 521, 631, 761, 919, 1103, 1327, 1597, 1931, 2333, 2801, 3371, 4049, 4861, 5839, 7013, 8419, 10103, 12143,
    14591, 17519, 21023, 25229, 30293, 36353, 43627, 52361, 62851, 75431, 90523, 108631, 130363, 156437, 187751,
    225307, 270371, 324449, 389357, 467237, 560689, 672827, 807403, 968897, 1162687};
inline constexpr std::int64_t MAX_PRIME_ARRAY_LENGTH = 0x7FEFFFFD;

inline bool IsPrime(std::int64_t n)
{
    if (n < 2)
        return false;
    if (n % 2 == 0)
        return n == 2;
    for (std::int64_t d = 3; d * d <= n; d += 2)
        if (n % d == 0)
            return false;
    return true;
}

// The first bucket count of the standard sequence not below `min`; beyond the
// listed primes, the next prime p with (p - 1) not a multiple of 101.
inline std::int32_t PrimeAtLeast(std::int64_t min)
{
    for (std::int32_t p : PRIMES)
        if (p >= min)
            return p;
    for (std::int64_t i = min | 1; i < std::numeric_limits<std::int32_t>::max(); i += 2)
        if (IsPrime(i) && (i - 1) % 101 != 0)
            return std::int32_t(i);
    return std::int32_t(std::min<std::int64_t>(min, std::numeric_limits<std::int32_t>::max()));
}

inline std::int32_t GrownHashSize(std::int32_t hashSize)
{
    if (hashSize == 0)
        return PRIMES[0];
    std::int64_t wanted = 2 * std::int64_t(hashSize);
    if (wanted > MAX_PRIME_ARRAY_LENGTH && MAX_PRIME_ARRAY_LENGTH > hashSize)
        return std::int32_t(MAX_PRIME_ARRAY_LENGTH);
    return PrimeAtLeast(wanted);
}

// Modification counters wrap around like the stored 32-bit counters do.
inline std::int32_t Next(std::int32_t counter)
{
    return std::int32_t(std::uint32_t(counter) + 1u);
}

inline bool SameArray(const ItemParameterArray& a, const ItemParameterArray& b)
{
    return a == b || (a && b && *a == *b);
}

inline bool SameArray(const ItemParameterNameArray& a, const ItemParameterNameArray& b)
{
    return a == b || (a && b && *a == *b);
}

// Texts compared by content in an open-addressing set (seeded hash: keys
// come from outside); the texts must outlive the set.
class TextSet {
public:
    explicit TextSet(std::size_t expected)
    {
        std::size_t capacity = 16;
        while (capacity < expected * 2)
            capacity *= 2;
        _slots.assign(capacity, {});
    }

    // False when the text was present.
    bool Insert(std::string_view text)
    {
        std::size_t mask = _slots.size() - 1;
        std::size_t slot = std::size_t(NrbfText::Hash(text)) & mask;
        while (_slots[slot].data()) {
            if (_slots[slot] == text)
                return false;
            slot = (slot + 1) & mask;
        }
        // An empty text has a non-null data pointer too ("" literal or stream bytes).
        _slots[slot] = text.data() ? text : std::string_view("");
        return true;
    }

private:
    std::vector<std::string_view> _slots;
};

// What a failure names.
inline constexpr const char* LAYOUT_RECORD = "layout record";
inline constexpr const char* ITEM_LIST = "custom-line item list";

} // namespace stored_form
