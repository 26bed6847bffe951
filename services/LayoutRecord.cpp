/*
 * Converts layout records (six settings and a keyed table of items) and custom-line item lists to
 * and from the .NET binary serialisation format, and implements the item, table and list they are
 * held in. Table and list keep the counters and sizes the stored form carries, so a record read
 * and written again keeps them. Writing emits the containers first, then the items, then the
 * items' arrays. A layout record is read in one pass if it has exactly the writer's form;
 * otherwise it is read again through an object graph, which also names faults. Item lists always
 * take the graph.
 */
#include "services/LayoutRecord.h"

#include "engine/io/nrbf/NrbfClassMetadata.h"
#include "engine/io/nrbf/NrbfReader.h"
#include "engine/io/nrbf/NrbfText.h"
#include "engine/io/nrbf/NrbfTypeName.h"
#include "engine/io/nrbf/NrbfWriter.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

namespace {

// ---- names of the stored form --------------------------------------------

// The simple name of our own code library is ours to choose; it is the same
// in every record we write. Readers never depend on it.
constexpr std::string_view LIBRARY_NAME = "Configurator, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
// Needed just inside the generic type names, to say where System.String lives. The writers emit no
// library record for it.
constexpr std::string_view CORE_LIBRARY_NAME =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
// Both Write methods draw the root's id first and the library's second, so with ids counted from 1
// the library gets 2. The class metadata below has this number built in, so changing the order of
// those draws would break the link.
constexpr std::int32_t LIBRARY_ID = 2;

// GraphReader compares these names exactly once the library parts are stripped from the stored
// name.
constexpr std::string_view SAVE_DATA_CLASS = "SaveData";
constexpr std::string_view ITEM_CLASS = "Item";
constexpr std::string_view ITEM_TYPE_CLASS = "ItemType";
constexpr std::string_view COMPARER_CLASS = "System.Collections.Generic.InternalStringComparer";

// The full name includes both type arguments with their libraries. It is built on first use and
// kept, so the returned reference stays valid for the rest of the program.
const std::string& TableClass()
{
    static const std::string name = NrbfTypeName::Generic("System.Collections.Generic.Dictionary`2",
        {{"System.String", CORE_LIBRARY_NAME}, {ITEM_CLASS, LIBRARY_NAME}});
    return name;
}

// Serves twice: as the class name of an entry record and as the element type of the entry array.
const std::string& EntryClass()
{
    static const std::string name = NrbfTypeName::Generic("System.Collections.Generic.KeyValuePair`2",
        {{"System.String", CORE_LIBRARY_NAME}, {ITEM_CLASS, LIBRARY_NAME}});
    return name;
}

const std::string& ListClass()
{
    static const std::string name =
        NrbfTypeName::Generic("System.Collections.Generic.List`1", {{ITEM_CLASS, LIBRARY_NAME}});
    return name;
}

// Member names, in the order every record is written.
constexpr std::string_view SAVE_DATA_MEMBERS[] = {
    "blockLength", "blocksPerRack", "rackLevels", "rackRows", "mapWidth", "mapHeight", "itemSaveDictionary"};
// The positions double as the field numbers GraphReader::Field takes: 0 is Version, 2 HashSize.
// KeyValuePairs stands last so that the class of an empty table is simply the first three.
constexpr std::string_view TABLE_MEMBERS[] = {"Version", "Comparer", "HashSize", "KeyValuePairs"};
constexpr std::string_view ENTRY_MEMBERS[] = {"key", "value"};
// Nine names, which is also the length of GraphReader::Map::slots. A tenth member needs a longer
// array there.
constexpr std::string_view ITEM_MEMBERS[] = {"_itemGUID", "_itemParentGUID", "_itemType", "_itemName",
    "_itemDescription", "_itemPosition", "_itemEulerAngles", "_itemParameters", "_itemParameterNames"};
constexpr std::string_view ITEM_TYPE_MEMBERS[] = {"value__"};
constexpr std::string_view LIST_MEMBERS[] = {"_items", "_size", "_version"};

// Classes() fills this as an aggregate, by position, so the order of the fields here and of the
// initialisers there must stay the same.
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

NrbfClassMetadata::Member M(std::string_view name, NrbfMemberType type)
{
    return {std::string(name), std::move(type)};
}

// Built once, on the first call, and only read afterwards, so writers and readers on different
// threads can share it. The writers emit these descriptions and the one-pass reader compares their
// encoded bytes, so a change here also changes which records take the fast path.
const Metadata& Classes()
{
    static const Metadata metadata = [] {
        auto i32 = NrbfMemberType::Primitive(NrbfPrimitiveType::INT32);
        std::vector<NrbfClassMetadata::Member> saveData;
        // The six settings are all 32-bit integers; the seventh member, the table, is added
        // separately.
        for (int i = 0; i < 6; ++i)
            saveData.push_back(M(SAVE_DATA_MEMBERS[i], i32));
        saveData.push_back(M(SAVE_DATA_MEMBERS[6], NrbfMemberType::SystemClass(TableClass())));
        std::vector<NrbfClassMetadata::Member> table = {
            M(TABLE_MEMBERS[0], i32),
            M(TABLE_MEMBERS[1], NrbfMemberType::SystemClass(std::string(COMPARER_CLASS))),
            M(TABLE_MEMBERS[2], i32),
        };
        // Copied before KeyValuePairs is added, so this variant keeps three members.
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

constexpr std::int32_t PRIMES[] = {3, 7, 11, 17, 23, 29, 37, 47, 59, 71, 89, 107, 131, 163, 197, 239, 293, 353,
    431, 521, 631, 761, 919, 1103, 1327, 1597, 1931, 2333, 2801, 3371, 4049, 4861, 5839, 7013, 8419, 10103, 12143,
    14591, 17519, 21023, 25229, 30293, 36353, 43627, 52361, 62851, 75431, 90523, 108631, 130363, 156437, 187751,
    225307, 270371, 324449, 389357, 467237, 560689, 672827, 807403, 968897, 1162687};
// 2146435069, the size GrownHashSize stops at when doubling would pass it.
constexpr std::int64_t MAX_PRIME_ARRAY_LENGTH = 0x7FEFFFFD;

// Trial division by odd numbers up to the square root. The arithmetic is 64-bit, so d * d cannot
// overflow for the 32-bit candidates PrimeAtLeast tests. For 9 the first divisor, 3, already
// decides.
bool IsPrime(std::int64_t n)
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
std::int32_t PrimeAtLeast(std::int64_t min)
{
    // The list ascends, so the first hit is the smallest: a minimum of 6 gives 7, and 14 gives 17.
    for (std::int32_t p : PRIMES)
        if (p >= min)
            return p;
    // Setting the lowest bit makes the start odd, and steps of two then skip the even numbers.
    for (std::int64_t i = min | 1; i < std::numeric_limits<std::int32_t>::max(); i += 2)
        if (IsPrime(i) && (i - 1) % 101 != 0)
            return std::int32_t(i);
    // Reached when no candidate below the 32-bit limit fits; the minimum itself is returned, cut
    // to that limit.
    return std::int32_t(std::min<std::int64_t>(min, std::numeric_limits<std::int32_t>::max()));
}

// Roughly doubles the bucket count. Starting from an empty table the sequence is 3, 7, 17, 37, 89:
// twice 37 is 74, and the next listed prime is 89.
std::int32_t GrownHashSize(std::int32_t hashSize)
{
    if (hashSize == 0)
        return PRIMES[0];
    std::int64_t wanted = 2 * std::int64_t(hashSize);
    // Computed in 64 bits, so the doubled value can be compared with the ceiling before it is
    // narrowed.
    if (wanted > MAX_PRIME_ARRAY_LENGTH && MAX_PRIME_ARRAY_LENGTH > hashSize)
        return std::int32_t(MAX_PRIME_ARRAY_LENGTH);
    return PrimeAtLeast(wanted);
}

// Modification counters wrap around like the stored 32-bit counters do.
std::int32_t Next(std::int32_t counter)
{
    // Unsigned addition is defined on overflow where signed addition is not: 2147483647 becomes
    // -2147483648.
    return std::int32_t(std::uint32_t(counter) + 1u);
}

// Two handles to the same array, or two nulls, are equal at once; otherwise the contents decide. A
// null and an empty array differ, as they do in the stored form.
bool SameArray(const ItemParameterArray& a, const ItemParameterArray& b)
{
    return a == b || (a && b && *a == *b);
}

bool SameArray(const ItemParameterNameArray& a, const ItemParameterNameArray& b)
{
    return a == b || (a && b && *a == *b);
}

// Texts compared by content in an open-addressing set (seeded hash: keys
// come from outside); the texts must outlive the set.
class TextSet {
public:
    // The set never grows, so a caller must not insert more than `expected` different texts; a
    // full set would leave Insert without a free slot to stop at.
    explicit TextSet(std::size_t expected)
    {
        // A power of two, so that a mask can replace the remainder, and at least twice the
        // expected count: 8 texts get 16 slots, 9 get 32.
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
        // A null data pointer marks a free slot. Probing walks on from the hashed place, wrapping
        // at the end, until it meets the text or a gap.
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
    // Views only: the texts stay with the caller.
    std::vector<std::string_view> _slots;
};

} // namespace

// ---- Item --------------------------------------------------------------------

void Item::SetIDs(ItemText itemGUID, ItemText itemParentGUID)
{
    _itemGUID = std::move(itemGUID);
    _itemParentGUID = std::move(itemParentGUID);
}

// The two arrays are shared handles: moving one in shares the array with whoever else holds it,
// without copying the elements.
void Item::SetValues(::ItemType itemType, ItemText itemName, ItemText itemDescription, ItemVector3 itemPosition,
    ItemVector3 itemEulerAngles, ItemParameterArray itemParameters, ItemParameterNameArray itemParameterNames)
{
    _itemType = itemType;
    _itemName = std::move(itemName);
    _itemDescription = std::move(itemDescription);
    _itemPosition = itemPosition;
    _itemEulerAngles = itemEulerAngles;
    _itemParameters = std::move(itemParameters);
    _itemParameterNames = std::move(itemParameterNames);
}

bool operator==(const Item& a, const Item& b)
{
    return a._itemGUID == b._itemGUID && a._itemParentGUID == b._itemParentGUID && a._itemType == b._itemType &&
        a._itemName == b._itemName && a._itemDescription == b._itemDescription &&
        a._itemPosition == b._itemPosition && a._itemEulerAngles == b._itemEulerAngles &&
        SameArray(a._itemParameters, b._itemParameters) && SameArray(a._itemParameterNames, b._itemParameterNames);
}

// ---- ItemSaveDictionary --------------------------------------------------------

void ItemSaveDictionary::IndexEntry(std::size_t entry) const
{
    // The caller guarantees a power-of-two slot count with a free slot left, and that the entry is
    // not indexed yet.
    std::size_t mask = _slots.size() - 1;
    std::size_t slot = std::size_t(NrbfText::Hash(_entries[entry].key)) & mask;
    while (_slots[slot] != 0)
        slot = (slot + 1) & mask;
    // Entry numbers are stored plus one, because 0 marks a free slot: entry 0 is stored as 1.
    _slots[slot] = std::uint32_t(entry + 1);
}

// Looks a key up through a hash index that is built on demand. The method is const but may rebuild
// `_slots`, so lookups from several threads on one table need a lock outside.
std::size_t ItemSaveDictionary::IndexOf(std::string_view key) const
{
    if (_entries.empty())
        return NOT_FOUND;
    // The index must have at least two slots per entry, which keeps gaps for the probing to stop
    // at. A rebuild leaves room to grow: 9 entries give 64 slots, enough for 32 entries before the
    // next rebuild.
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
    // A zero slot ends the search: the key would have been placed there or earlier.
    while (std::uint32_t s = _slots[slot]) {
        if (_entries[s - 1].key == key)
            return s - 1;
        slot = (slot + 1) & mask;
    }
    return NOT_FOUND;
}

// Does not look for a duplicate: Add checks the index first, and the readers keep a TextSet. The
// version stays as it is, since the readers install the stored one. The returned reference holds
// until the entries next change.
Item& ItemSaveDictionary::Append(std::string key, Item item)
{
    // The hash size grows only when the entries have used it up: the first entry of a new table
    // makes it 3, the fourth makes it 7. A size taken from a record is kept as long as it
    // suffices.
    if (std::int64_t(_entries.size()) >= _hashSize)
        _hashSize = GrownHashSize(_hashSize);
    _entries.push_back({std::move(key), std::move(item)});
    // Keep a built index current while it has room; otherwise the next lookup rebuilds it.
    if (_slots.size() >= _entries.size() * 2)
        IndexEntry(_entries.size() - 1);
    return _entries.back().value;
}

// A key already present throws before anything changes. Only an accepted entry counts as a
// modification.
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
    // Later entries move down by one, which keeps their order but makes the index wrong, so it is
    // dropped and the next lookup rebuilds it. The hash size does not shrink.
    _entries.erase(_entries.begin() + std::ptrdiff_t(index));
    _slots.clear();
    _version = Next(_version);
    return true;
}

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

// Compares stored state, not just contents: tables with the same items but another order, version
// or hash size are different.
bool operator==(const ItemSaveDictionary& a, const ItemSaveDictionary& b)
{
    if (a._version != b._version || a._hashSize != b._hashSize || a._entries.size() != b._entries.size())
        return false;
    for (std::size_t i = 0; i < a._entries.size(); ++i)
        if (a._entries[i].key != b._entries[i].key || !(a._entries[i].value == b._entries[i].value))
            return false;
    return true;
}

// ---- ItemList ----------------------------------------------------------------

void ItemList::Add(Item item)
{
    // 2146435071, the length at which doubling stops.
    constexpr std::int64_t MAX_ARRAY_LENGTH = 0x7FEFFFFF;
    if (std::int64_t(_items.size()) == _capacity) {
        // Capacity goes 4, 8, 16 and so on, and is stored as the length of the written array.
        // Adding a fifth item raises it from 4 to 8.
        std::int64_t capacity = _capacity == 0 ? 4 : 2 * std::int64_t(_capacity);
        if (capacity > MAX_ARRAY_LENGTH)
            capacity = MAX_ARRAY_LENGTH;
        // Once the list has reached the ceiling, growth continues by single places until the
        // 32-bit limit below refuses.
        if (capacity < std::int64_t(_items.size()) + 1)
            capacity = std::int64_t(_items.size()) + 1;
        if (capacity > std::numeric_limits<std::int32_t>::max())
            throw std::length_error("an item list holds at most 2^31 - 1 items");
        _capacity = std::int32_t(capacity);
    }
    _items.push_back(std::move(item));
    _version = Next(_version);
}

// Capacity and version count too, because both are written to the stream.
bool operator==(const ItemList& a, const ItemList& b)
{
    return a._capacity == b._capacity && a._version == b._version && a._items == b._items;
}

// ---- the codec -----------------------------------------------------------------


namespace {

// Writes items and then their arrays, numbering objects as it meets them.
class ItemWriter {
public:
    // Use one instance per stream: the class and text ids it remembers mean nothing in another.
    // The writer must outlive it.
    explicit ItemWriter(NrbfWriter& w) : _w(w) {}

    // `keyId` names the text record of the item's key when it was written
    // already, so the identifier is stored once (0: no key).
    void WriteItem(std::int32_t id, const Item& item, std::int32_t keyId, std::string_view key)
    {
        const Metadata& classes = Classes();
        // The first item carries the full class description; later ones just name that first
        // item's id. Zero works as "none yet" because object ids start at 1.
        if (_firstItem == 0) {
            _w.WriteClass(id, classes.item);
            _firstItem = id;
        } else {
            _w.WriteClassWithId(id, _firstItem);
        }
        // An identifier equal to the table key becomes a reference to the key's text. A null or
        // different identifier is written as its own value.
        if (keyId != 0 && item.ItemGUID() && *item.ItemGUID() == key)
            _w.WriteReference(keyId);
        else
            WriteText(item.ItemGUID());
        WriteText(item.ItemParentGUID());

        // Item kinds, like table entries, are .NET value types and take negative ids. The number
        // still comes from the common counter, so no magnitude is used twice.
        std::int32_t typeId = -_w.NewId();
        if (_firstType == 0) {
            _w.WriteClass(typeId, classes.itemType);
            _firstType = typeId;
        } else {
            _w.WriteClassWithId(typeId, _firstType);
        }
        _w.WriteInt32(static_cast<std::int32_t>(item.ItemType()));

        WriteText(item.ItemName());
        WriteText(item.ItemDescription());
        Pending pending{&item, {}};
        // Each call writes one member of the item, a reference or a null, so the four calls must
        // follow the member order. The ids are kept for WriteArrays.
        pending.ids[0] = Schedule(item.ItemPosition().has_value());
        pending.ids[1] = Schedule(item.ItemEulerAngles().has_value());
        pending.ids[2] = Schedule(item.ItemParameters() != nullptr);
        pending.ids[3] = Schedule(item.ItemParameterName() != nullptr);
        _pending.push_back(pending);
    }

    // Call once, after the last WriteItem: it writes the arrays that the items have so far only
    // referred to.
    void WriteArrays()
    {
        // The arrays and their texts lie apart on the heap, item by item:
        // fetch them a few items ahead, one level of indirection per step.
        const std::size_t n = _pending.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (i + 6 < n)
                PrefetchArrays(*_pending[i + 6].item);
            if (i + 3 < n)
                PrefetchElements(*_pending[i + 3].item);
            if (i + 1 < n)
                PrefetchNames(*_pending[i + 1].item);
            const Pending& p = _pending[i];
            const Item& item = *p.item;
            // An id of 0 means that the member was null and has been written as such; no array
            // follows.
            if (p.ids[0])
                _w.WritePrimitiveArray(p.ids[0], std::span<const float>(*item.ItemPosition()));
            if (p.ids[1])
                _w.WritePrimitiveArray(p.ids[1], std::span<const float>(*item.ItemEulerAngles()));
            if (p.ids[2])
                _w.WritePrimitiveArray(p.ids[2], std::span<const std::int32_t>(*item.ItemParameters()));
            if (p.ids[3])
                WriteNames(p.ids[3], *item.ItemParameterName());
        }
        _pending.clear();
    }

    // Prefetching is a hint to the processor and never changes the output.
    static void PrefetchText(const ItemText& text)
    {
        if (text)
            __builtin_prefetch(text->data());
    }

    // The arrays' own records, which say where their elements are.
    static void PrefetchArrays(const Item& item)
    {
        if (item.ItemParameters())
            __builtin_prefetch(item.ItemParameters().get());
        if (item.ItemParameterName())
            __builtin_prefetch(item.ItemParameterName().get());
    }

    // The texts WriteItem reads.
    static void PrefetchTexts(const Item& item)
    {
        PrefetchText(item.ItemGUID());
        PrefetchText(item.ItemParentGUID());
        PrefetchText(item.ItemName());
        PrefetchText(item.ItemDescription());
    }

private:
    struct Pending {
        // A pointer, not a copy, so the items must stay where they are until WriteArrays has run.
        const Item* item;
        std::int32_t ids[4];
    };

    // Items of one kind carry the same parameter keys. The last few short
    // name arrays written are remembered with the ids of their texts: an
    // equal array refers to those ids directly, as WriteText would.
    struct WrittenNames {
        // Points into the item's own array. Null marks a place that is unused or still being
        // filled, and the search skips it.
        const std::vector<ItemText>* names = nullptr;
        std::vector<std::int32_t> ids; // 0 for a null
    };
    static constexpr std::size_t REMEMBERED_NAMES = 4;
    // Longer name arrays are still written correctly but not remembered, which bounds the ids
    // kept.
    static constexpr std::size_t MAX_REMEMBERED_LENGTH = 16;

    // Writes one array of parameter names. Nulls are collected and written as runs; texts are
    // written in full or as references to an equal array's texts.
    void WriteNames(std::int32_t id, const std::vector<ItemText>& names)
    {
        _w.WriteStringArray(id, names.size());
        const WrittenNames* same = nullptr;
        for (const WrittenNames& written : _writtenNames) {
            // Compares contents, so equal arrays held by different items match as well.
            if (written.names && *written.names == names) {
                same = &written;
                break;
            }
        }
        WrittenNames* remember = nullptr;
        if (!same && names.size() <= MAX_REMEMBERED_LENGTH) {
            // The places are used in turn: the fifth remembered array replaces the first.
            remember = &_writtenNames[_nextWrittenNames++ % REMEMBERED_NAMES];
            remember->names = nullptr; // until its ids are complete
            remember->ids.assign(names.size(), 0);
        }
        std::size_t nulls = 0;
        for (std::size_t k = 0; k < names.size(); ++k) {
            if (!names[k]) {
                ++nulls;
                continue;
            }
            // The nulls passed since the last text must come before this one. For null, null, "a"
            // the count is 2 here, and the text follows.
            _w.WriteNulls(nulls);
            nulls = 0;
            if (same) {
                // Equal arrays have their nulls at the same positions, so the remembered id here
                // belongs to a text and is never the 0 of a null.
                _w.WriteReference(same->ids[k]);
            } else {
                std::int32_t textId = _w.WriteText(*names[k]);
                if (remember)
                    remember->ids[k] = textId;
            }
        }
        // Nulls at the end of the array have no text after them to trigger their run.
        _w.WriteNulls(nulls);
        if (remember)
            remember->names = &names;
    }

    static void PrefetchElements(const Item& item)
    {
        if (item.ItemParameters())
            __builtin_prefetch(item.ItemParameters()->data());
        if (const auto& names = item.ItemParameterName()) {
            // A name array can span several cache lines; at most four steps of 64 bytes are
            // fetched.
            const char* first = reinterpret_cast<const char*>(names->data());
            std::size_t bytes = names->size() * sizeof(ItemText);
            for (std::size_t at = 0; at < bytes && at < 4 * 64; at += 64)
                __builtin_prefetch(first + at);
        }
    }

    static void PrefetchNames(const Item& item)
    {
        if (const auto& names = item.ItemParameterName()) {
            std::size_t count = std::min<std::size_t>(names->size(), 8);
            for (std::size_t k = 0; k < count; ++k)
                PrefetchText((*names)[k]);
        }
    }

    void WriteText(const ItemText& text)
    {
        if (text)
            _w.WriteText(*text);
        else
            _w.WriteNulls(1);
    }

    // A reference to an array written later, or a null.
    std::int32_t Schedule(bool present)
    {
        if (!present) {
            _w.WriteNulls(1);
            return 0;
        }
        // The id is reserved now and used again when WriteArrays writes the array, which makes
        // this a forward reference.
        std::int32_t id = _w.NewId();
        _w.WriteReference(id);
        return id;
    }

    NrbfWriter& _w;
    std::int32_t _firstItem = 0;
    std::int32_t _firstType = 0;
    std::vector<Pending> _pending;
    std::array<WrittenNames, REMEMBERED_NAMES> _writtenNames;
    std::size_t _nextWrittenNames = 0;
};

// Enough room for the usual record, so the buffer rarely grows: the item's
// records and arrays, and its texts as if none were written before (the
// identifier is normally a reference to its key).
std::size_t ExpectedBytes(const Item& item)
{
    auto size = [](const ItemText& t) { return t ? t->size() : 0; };
    // 180 covers the fixed parts. Each parameter adds 4 bytes and each name 5, the size of a
    // reference: one type byte and a 4-byte id. Ten parameters, ten names and 40 bytes of text
    // give 310.
    std::size_t n = 180 + size(item.ItemParentGUID()) + size(item.ItemName()) + size(item.ItemDescription());
    if (item.ItemParameters())
        n += 4 * item.ItemParameters()->size();
    if (item.ItemParameterName())
        n += 5 * item.ItemParameterName()->size();
    return n;
}

} // namespace

// Emits header, library, root, table, comparer, entry array, items, arrays and end mark, in that
// order. LayoutRecordDirectReader expects this same sequence, so a change here sends new records
// to the slower general reader until that class follows.
std::vector<std::uint8_t> LayoutRecordCodec::Write(const SaveData& saveData)
{
    const Metadata& classes = Classes();
    const ItemSaveDictionary& table = saveData.itemSaveDictionary;
    std::size_t expected = 1024;
    for (std::size_t i = 0; i < table.Count(); ++i) {
        const auto& entry = table.begin()[i];
        if (i + 8 < table.Count())
            ItemWriter::PrefetchArrays(table.begin()[i + 8].value);
        expected += ExpectedBytes(entry.value) + entry.key.size();
    }

    NrbfWriter w(expected, table.Count() + 64);
    // The root must draw first and the library second, or the library's id would no longer match
    // LIBRARY_ID.
    std::int32_t root = w.NewId();
    w.WriteHeader(root);
    std::int32_t library = w.NewId();
    w.WriteLibrary(library, LIBRARY_NAME);
    w.WriteClass(root, classes.saveData);
    // The values carry no names in the stream, so this order must match SAVE_DATA_MEMBERS.
    for (std::int32_t v : {saveData.blockLength, saveData.blocksPerRack, saveData.rackLevels, saveData.rackRows,
             saveData.mapWidth, saveData.mapHeight})
        w.WriteInt32(v);
    // The root just refers to the table; the table's record follows once the root's members are
    // complete.
    std::int32_t tableId = w.NewId();
    w.WriteReference(tableId);

    // The entry array is written only for a table that ever held an entry.
    bool withEntries = table.EverHeldEntry();
    // The two class descriptions differ by the KeyValuePairs member, so the choice here must agree
    // with whether the reference below is written.
    w.WriteClass(tableId, withEntries ? classes.table : classes.emptyTable);
    w.WriteInt32(table.Version());
    std::int32_t comparerId = w.NewId();
    w.WriteReference(comparerId);
    w.WriteInt32(table.HashSize());
    std::int32_t entriesId = 0;
    if (withEntries) {
        entriesId = w.NewId();
        w.WriteReference(entriesId);
    }
    w.WriteClass(comparerId, classes.comparer);

    if (withEntries) {
        w.WriteArray(entriesId, table.Count(), NrbfMemberType::SystemClass(EntryClass()));
        // Links the two passes: entries are written first with references to items, then each item
        // is written under the id promised here and can refer to its key's text.
        std::vector<std::pair<std::int32_t, std::int32_t>> ids; // key text id, item id
        ids.reserve(table.Count());
        std::int32_t firstEntry = 0;
        const auto entries = table.begin();
        for (std::size_t i = 0; i < table.Count(); ++i) {
            const auto& entry = entries[i];
            if (i + 4 < table.Count())
                __builtin_prefetch(entries[i + 4].key.data());
            // Negative for the same reason as the item kind in WriteItem.
            std::int32_t entryId = -w.NewId();
            if (firstEntry == 0) {
                w.WriteClass(entryId, classes.entry);
                firstEntry = entryId;
            } else {
                w.WriteClassWithId(entryId, firstEntry);
            }
            std::int32_t keyId = w.WriteText(entry.key);
            std::int32_t itemId = w.NewId();
            w.WriteReference(itemId);
            ids.emplace_back(keyId, itemId);
        }
        ItemWriter items(w);
        for (std::size_t i = 0; i < table.Count(); ++i) {
            if (i + 2 < table.Count()) {
                __builtin_prefetch(entries[i + 2].key.data());
                ItemWriter::PrefetchTexts(entries[i + 2].value);
            }
            items.WriteItem(ids[i].second, entries[i].value, ids[i].first, entries[i].key);
        }
        items.WriteArrays();
    }
    w.WriteMessageEnd();
    return w.Finish();
}

// Uses the same item records as the layout record, but reaches them through the list's storage
// array and without keys.
std::vector<std::uint8_t> LayoutRecordCodec::Write(const ItemList& list)
{
    const Metadata& classes = Classes();
    std::size_t expected = 1024;
    for (const Item& item : list)
        expected += ExpectedBytes(item) + (item.ItemGUID() ? item.ItemGUID()->size() : 0);

    NrbfWriter w(expected, 3 * list.Count());
    std::int32_t root = w.NewId();
    w.WriteHeader(root);
    std::int32_t library = w.NewId();
    w.WriteLibrary(library, LIBRARY_NAME);
    w.WriteClass(root, classes.list);
    std::int32_t storageId = w.NewId();
    w.WriteReference(storageId);
    // Count and version follow the storage reference because LIST_MEMBERS names them in that
    // order.
    w.WriteInt32(std::int32_t(list.Count()));
    w.WriteInt32(list.Version());

    // The array is as long as the capacity, not the count. Five items in a list of capacity 8 give
    // five references and then three nulls.
    w.WriteArray(storageId, std::size_t(list.Capacity()), NrbfMemberType::Class(std::string(ITEM_CLASS), LIBRARY_ID));
    std::vector<std::int32_t> ids;
    ids.reserve(list.Count());
    for (std::size_t i = 0; i < list.Count(); ++i) {
        ids.push_back(w.NewId());
        w.WriteReference(ids.back());
    }
    w.WriteNulls(std::size_t(list.Capacity()) - list.Count());

    ItemWriter items(w);
    for (std::size_t i = 0; i < list.Count(); ++i)
        items.WriteItem(ids[i], list.Items()[i], 0, {});
    items.WriteArrays();
    w.WriteMessageEnd();
    return w.Finish();
}

namespace {

// The numbers index the table in Roles(), which must list its rows in this order.
enum class Role : std::uint8_t { OTHER, SAVE_DATA, TABLE, ENTRY, ITEM, ITEM_TYPE, LIST };

struct RoleInfo {
    const std::string_view* members;
    std::size_t memberCount;
};

// "a SaveData record", "an Item record".
std::string Record(std::string_view className)
{
    bool vowel = !className.empty() && std::string_view("AEIOUaeiou").find(className[0]) != std::string_view::npos;
    return std::string(vowel ? "an " : "a ") + std::string(className) + " record";
}

// Walks a read graph into records, checking every class and member it uses.
class GraphReader {
public:
    // How one class's members serve a role: member index per field, -1 when missing.
    struct Map {
        // Set once the mapping is complete, so each class is examined once however many objects
        // use it.
        bool built = false;
        Role role = Role::OTHER;
        // As many places as Item has members, the most of all roles.
        std::int16_t slots[9];
    };

    // One map per class in the graph, allocated up front. The vector is never resized, so
    // references to maps stay valid. The graph must outlive the reader.
    GraphReader(const NrbfGraph& graph, const char* what) : _g(graph), _what(what), _maps(graph.ClassInfoCount())
    {
        // Library parts are stripped here and from the stored names, so a record naming another
        // library or version still matches.
        _tableName = NrbfTypeName::WithoutLibraries(TableClass());
        _entryName = NrbfTypeName::WithoutLibraries(EntryClass());
        _listName = NrbfTypeName::WithoutLibraries(ListClass());
    }

    // Puts the kind of record in front, giving messages such as "layout record: _items is null".
    [[noreturn, gnu::cold]] void Fail(const std::string& message) const
    {
        throw LayoutRecordError(std::string(_what) + ": " + message);
    }

    // The class object a value holds, checked to be of `role`.
    const NrbfObject* ClassValue(NrbfValue v, Role role, std::string_view member)
    {
        if (v.kind == NrbfValueKind::NULLS)
            Fail(std::string(member) + " is null");
        if (v.kind != NrbfValueKind::OBJECT)
            Fail(std::string(member) + " is a primitive value, not " + Record(RoleName(role)));
        const NrbfObject& object = _g.Object(v.payload);
        // The kind is tested first because RoleOf works just for class objects.
        if (object.kind != NrbfObjectKind::CLASS || RoleOf(object) != role)
            Fail(std::string(member) + " is " + Describe(object) + ", not " + Record(RoleName(role)));
        return &object;
    }

    // The value of the role's member number `field` (in the order this file
    // lists them), wherever the object's class puts it.
    NrbfValue Field(const NrbfObject& object, std::size_t field) { return Field(object, MapOf(object), field); }

    // Callers that read many members of one object pass its map in and save the lookup per field.
    NrbfValue Field(const NrbfObject& object, const Map& map, std::size_t field) const
    {
        std::int16_t member = map.slots[field];
        if (member < 0) [[unlikely]]
            FailMissing(map.role, field);
        return _g.Member(object, std::size_t(member));
    }

    [[noreturn, gnu::cold]] void FailMissing(Role role, std::size_t field) const
    {
        Fail(Record(RoleName(role)) + " has no member " + std::string(Roles()[std::size_t(role)].members[field]));
    }

    // Lets a caller accept an absent member, which Field would report as a fault. KeyValuePairs
    // needs this.
    bool HasField(const NrbfObject& object, std::size_t field) { return MapOf(object).slots[field] >= 0; }

    // Strict about the stored type: a number of another width is refused, not converted.
    std::int32_t Int32(NrbfValue v, std::string_view member) const
    {
        if (v.kind != NrbfValueKind::PRIMITIVE || v.primitiveType != NrbfPrimitiveType::INT32)
            Fail(std::string(member) + " is not a 32-bit integer");
        return _g.Primitive<std::int32_t>(v);
    }

    // A text value: inline, referenced, or null.
    ItemText Text(NrbfValue v, std::string_view member) const
    {
        if (v.kind == NrbfValueKind::NULLS)
            return std::nullopt;
        return std::string(TextView(v, member));
    }

    // Unlike Text, treats null as a fault. The view refers to text owned elsewhere, so use it
    // while the graph and its input exist.
    std::string_view TextView(NrbfValue v, std::string_view member) const
    {
        if (v.kind == NrbfValueKind::NULLS)
            Fail(std::string(member) + " is null");
        if (v.kind != NrbfValueKind::OBJECT || _g.Object(v.payload).kind != NrbfObjectKind::STRING)
            Fail(std::string(member) + " is not a text");
        return _g.Text(_g.Object(v.payload));
    }

    // An array object of `kind`, or null.
    const NrbfObject* ArrayValue(NrbfValue v, NrbfObjectKind kind, NrbfPrimitiveType element, std::string_view member)
    {
        if (v.kind == NrbfValueKind::NULLS)
            return nullptr;
        if (v.kind == NrbfValueKind::OBJECT) {
            const NrbfObject& object = _g.Object(v.payload);
            // The element type matters for primitive arrays alone; callers asking for other arrays
            // pass NONE.
            if (object.kind == kind && (kind != NrbfObjectKind::PRIMITIVE_ARRAY || object.elementType == element))
                return &object;
        }
        Fail(std::string(member) + " is not an array of the stored type");
    }

    // Fills `item` from an Item record.
    void ReadItem(const NrbfObject& object, Item& item)
    {
        // Fetched once for all nine members. Mapping the kind's class below cannot move it.
        const Map& map = MapOf(object);
        item.SetIDs(Text(Field(object, map, 0), ITEM_MEMBERS[0]), Text(Field(object, map, 1), ITEM_MEMBERS[1]));

        ::ItemType type;
        // The kind may be a bare integer or a record with a value__ member; both give the same
        // number. Its range is not checked here.
        NrbfValue typeValue = Field(object, map, 2);
        if (typeValue.kind == NrbfValueKind::PRIMITIVE) {
            type = static_cast<::ItemType>(Int32(typeValue, ITEM_MEMBERS[2]));
        } else {
            const NrbfObject* kind = ClassValue(typeValue, Role::ITEM_TYPE, ITEM_MEMBERS[2]);
            type = static_cast<::ItemType>(Int32(Field(*kind, 0), ITEM_TYPE_MEMBERS[0]));
        }

        ItemParameterArray parameters;
        if (const NrbfObject* a = ArrayValue(Field(object, map, 7), NrbfObjectKind::PRIMITIVE_ARRAY, NrbfPrimitiveType::INT32,
                ITEM_MEMBERS[7])) {
            auto bytes = _g.ElementBytes(*a);
            parameters = std::make_shared<std::vector<std::int32_t>>(a->size);
            // An empty vector may have a null data pointer, which memcpy must not be given even
            // for zero bytes.
            if (!bytes.empty())
                std::memcpy(parameters->data(), bytes.data(), bytes.size());
        }

        ItemParameterNameArray names;
        if (const NrbfObject* a =
                ArrayValue(Field(object, map, 8), NrbfObjectKind::RECORD_ARRAY, NrbfPrimitiveType::NONE, ITEM_MEMBERS[8])) {
            // Runs of nulls let a few bytes stand for many elements; no text
            // array of a real record is longer than the record itself.
            if (a->size > _g.ByteCount())
                Fail(std::string(ITEM_MEMBERS[8]) + " claims " + std::to_string(a->size) +
                    " elements, more than the record's bytes");
            names = std::make_shared<std::vector<ItemText>>();
            names->reserve(a->size);
            auto cursor = _g.Elements(*a);
            NrbfValue v;
            std::uint32_t count;
            // A null comes with the length of its run. "a", three nulls and "b" arrive in three
            // steps and fill five elements.
            while (cursor.Next(v, count)) {
                if (v.kind == NrbfValueKind::NULLS)
                    names->insert(names->end(), count, std::nullopt);
                else
                    names->emplace_back(std::string(TextView(v, "an element of _itemParameterNames")));
            }
        }

        item.SetValues(type, Text(Field(object, map, 3), ITEM_MEMBERS[3]), Text(Field(object, map, 4), ITEM_MEMBERS[4]),
            Vector3(Field(object, map, 5), ITEM_MEMBERS[5]), Vector3(Field(object, map, 6), ITEM_MEMBERS[6]),
            std::move(parameters), std::move(names));
    }

    Role RoleOf(const NrbfObject& object) { return MapOf(object).role; }

    std::string Describe(const NrbfObject& object) const
    {
        switch (object.kind) {
        case NrbfObjectKind::CLASS:
            return Record(_g.ClassOf(object).name);
        case NrbfObjectKind::STRING:
            return "a text";
        default:
            return "an array";
        }
    }

private:

    static const RoleInfo* Roles()
    {
        // Row 0 belongs to unknown classes and has no members, so their maps stay empty.
        static const RoleInfo roles[] = {
            {nullptr, 0},
            {SAVE_DATA_MEMBERS, std::size(SAVE_DATA_MEMBERS)},
            {TABLE_MEMBERS, std::size(TABLE_MEMBERS)},
            {ENTRY_MEMBERS, std::size(ENTRY_MEMBERS)},
            {ITEM_MEMBERS, std::size(ITEM_MEMBERS)},
            {ITEM_TYPE_MEMBERS, std::size(ITEM_TYPE_MEMBERS)},
            {LIST_MEMBERS, std::size(LIST_MEMBERS)},
        };
        return roles;
    }

    static std::string_view RoleName(Role role)
    {
        switch (role) {
        case Role::SAVE_DATA: return "SaveData";
        case Role::TABLE: return "Dictionary`2";
        case Role::ENTRY: return "KeyValuePair`2";
        case Role::ITEM: return "Item";
        case Role::ITEM_TYPE: return "ItemType";
        case Role::LIST: return "List`1";
        default: return "known";
        }
    }

    const Map& MapOf(const NrbfObject& object)
    {
        // For a class object `size` holds the number of its class, not a length. Passing another
        // kind of object would pick an unrelated map.
        Map& map = _maps[object.size];
        if (map.built) [[likely]]
            return map;
        return BuildMap(object, map);
    }

    const Map& BuildMap(const NrbfObject& object, Map& map)
    {
        const NrbfClassInfo& info = _g.ClassOf(object);
        // Without the library parts the names can be compared with the ones prepared in the
        // constructor. A class matching none keeps the role OTHER.
        std::string name = NrbfTypeName::WithoutLibraries(info.name);
        if (name == SAVE_DATA_CLASS)
            map.role = Role::SAVE_DATA;
        else if (name == _tableName)
            map.role = Role::TABLE;
        else if (name == _entryName)
            map.role = Role::ENTRY;
        else if (name == ITEM_CLASS)
            map.role = Role::ITEM;
        else if (name == ITEM_TYPE_CLASS)
            map.role = Role::ITEM_TYPE;
        else if (name == _listName)
            map.role = Role::LIST;
        std::fill(std::begin(map.slots), std::end(map.slots), std::int16_t(-1));
        const RoleInfo& role = Roles()[std::size_t(map.role)];
        // Members are matched by name, so a class may list them in any order or have extra ones.
        // If _itemType comes first, slots[2] becomes 0.
        for (std::size_t m = 0; m < info.members.size(); ++m) {
            for (std::size_t f = 0; f < role.memberCount; ++f) {
                if (info.members[m].name != role.members[f])
                    continue;
                // A repeated name would make it unclear which value counts, so it is a fault.
                if (map.slots[f] >= 0)
                    Fail(Record(RoleName(map.role)) + " names its member " +
                        std::string(role.members[f]) + " twice");
                map.slots[f] = std::int16_t(m);
            }
        }
        map.built = true;
        return map;
    }

    ItemVector3 Vector3(NrbfValue v, std::string_view member)
    {
        const NrbfObject* a = ArrayValue(v, NrbfObjectKind::PRIMITIVE_ARRAY, NrbfPrimitiveType::SINGLE, member);
        if (!a)
            return std::nullopt;
        // A null vector is allowed, but a present one must have exactly three values, because
        // exactly that many are copied below.
        if (a->size != 3)
            Fail(std::string(member) + " holds " + std::to_string(a->size) + " values, not 3");
        std::array<float, 3> out;
        std::memcpy(out.data(), _g.ElementBytes(*a).data(), sizeof(out));
        return out;
    }

    const NrbfGraph& _g;
    const char* _what;
    std::vector<Map> _maps;
    std::string _tableName;
    std::string _entryName;
    std::string _listName;
};

constexpr const char* LAYOUT_RECORD = "layout record";
constexpr const char* ITEM_LIST = "custom-line item list";

NrbfGraph ReadGraph(std::span<const std::uint8_t> bytes, const char* what)
{
    // Translates the format reader's error, so callers see one error type with the kind of record
    // named in it.
    try {
        return NrbfReader::Read(bytes);
    } catch (const NrbfError& e) {
        throw LayoutRecordError(std::string(what) + ": " + e.what());
    }
}

} // namespace

// ---- the one-pass reader ---------------------------------------------------

namespace {

// Thrown inside LayoutRecordDirectReader when the stream leaves the usual
// form; the general reader then reads it or names its fault.
struct NotDirectForm {};

} // namespace

// Reads a layout record in the form LayoutRecordCodec::Write produces (our
// library id, our class metadata byte for byte, entries and items in table
// order, the arrays after the items) straight into the result, without the
// graph. Items and arrays are referenced before they are written; each id
// has a slot that remembers who waits for it. Anything else, including every
// fault, leaves the form: it never decides that a stream is malformed.
class LayoutRecordDirectReader {
public:
    // Keeps pointers into `bytes`, which must stay alive while reading.
    explicit LayoutRecordDirectReader(std::span<const std::uint8_t> bytes)
        : _begin(bytes.data()), _p(bytes.data()), _end(bytes.data() + bytes.size())
    {
        // Our writer's ids take about one slot per 20 bytes: room for them
        // all at once, so the table rarely grows.
        _slots.resize(std::min(bytes.size() / 16, SlotLimit()) + 1);
    }

    // False means "not this form", not "broken". `out` may then be partly filled and must be
    // thrown away.
    bool Read(SaveData& out)
    {
        try {
            ReadRecord(out);
            return true;
        } catch (const NotDirectForm&) {
            return false;
        }
    }

private:
    // A slot starts FREE. Texts become TEXT and can be referenced repeatedly; items and arrays go
    // from wanted to USED, so each is referenced once and defined once.
    enum class SlotKind : std::uint8_t {
        FREE,
        USED,         // defined, and not to be referenced in this form
        TEXT,         // a text record: offset and length
        ITEM_WANTED,  // referenced by table entry `a`, not yet read
        ARRAY_WANTED, // referenced by member `b` of the item of entry `a`, not yet read
    };
    struct Slot {
        std::uint32_t a = 0;
        std::uint32_t b = 0;
        SlotKind kind = SlotKind::FREE;
    };

    // Array members of an Item, in the order the item refers to them.
    enum ArrayField : std::uint32_t { POSITION, EULER_ANGLES, PARAMETERS, PARAMETER_NAMES };

    [[noreturn, gnu::cold, gnu::noinline]] static void Leave() { throw NotDirectForm{}; }

    void Need(std::size_t n) const
    {
        // Compares with the bytes left instead of advancing the pointer, which could run past the
        // buffer for a large `n`.
        if (std::size_t(_end - _p) < n) [[unlikely]]
            Leave();
    }
    std::size_t Left() const { return std::size_t(_end - _p); }

    std::uint8_t U8()
    {
        Need(1);
        return *_p++;
    }

    std::int32_t I32()
    {
        Need(4);
        std::int32_t v;
        // Copied because the stream gives no alignment. The bytes are taken in machine order,
        // which is the stream's order on a little-endian host.
        std::memcpy(&v, _p, 4);
        _p += 4;
        return v;
    }

    void Expect(std::uint8_t b)
    {
        if (U8() != b) [[unlikely]]
            Leave();
    }

    // Moves forward only on success, so a caller can try one form and then another at the same
    // place, as ReadRecord does with the two table classes.
    bool Match(std::span<const std::uint8_t> bytes)
    {
        if (Left() < bytes.size() || std::memcmp(_p, bytes.data(), bytes.size()) != 0)
            return false;
        _p += bytes.size();
        return true;
    }

    void ExpectBytes(std::span<const std::uint8_t> bytes)
    {
        if (!Match(bytes)) [[unlikely]]
            Leave();
    }

    // A length-prefixed UTF-8 text.
    std::string_view Text()
    {
        // The length comes in groups of seven bits, lowest first, and a set high bit means that
        // another byte follows. Bytes 0xAC 0x02 give 44 + 256 = 300.
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            std::uint8_t b = U8();
            // A fifth byte may add just three bits, for 31 in all. The test also catches a
            // continuation bit, so the loop ends here at the latest.
            if (i == 4 && b > 0x07)
                Leave();
            length |= std::uint32_t(b & 0x7F) << (7 * i);
            if (!(b & 0x80))
                break;
        }
        Need(length);
        std::string_view text(reinterpret_cast<const char*>(_p), length);
        if (!NrbfText::IsValidUtf8(text)) [[unlikely]]
            Leave();
        _p += length;
        return text;
    }

    // The slot of an object id; far-off ids leave the form.
    Slot& SlotOf(std::int32_t id)
    {
        // Ids 6 and -6 share a slot, since the writer draws both signs from one counter. Negating
        // in 64 bits also works for the lowest 32-bit value. The reference returned holds until
        // the next call, which may move the slots.
        std::uint64_t key = id < 0 ? std::uint64_t(-std::int64_t(id)) : std::uint64_t(id);
        if (key >= _slots.size()) [[unlikely]]
            GrowSlots(key);
        return _slots[std::size_t(key)];
    }

    [[gnu::noinline]] void GrowSlots(std::uint64_t key)
    {
        std::uint64_t limit = SlotLimit();
        if (key == 0 || key > limit)
            Leave();
        // At least doubles, to keep repeated growth cheap, but never goes beyond the limit. A
        // small input naming a huge id therefore cannot demand a huge table.
        std::uint64_t size = std::max<std::uint64_t>(key + 1, 2 * std::uint64_t(_slots.size()));
        _slots.resize(std::size_t(std::min(size, limit + 1)));
    }

    // Our writer numbers objects from 1, a few per item; ids stay well
    // below the stream's byte count.
    std::size_t SlotLimit() const { return std::size_t(_end - _begin) / 4 + 64; }

    // An object nobody may refer to: entries, item kinds, the table's parts.
    void DefineUsed(std::int32_t id)
    {
        Slot& s = SlotOf(id);
        // An id defined before, or one that is still waited for, does not belong to this form.
        if (s.kind != SlotKind::FREE)
            Leave();
        s.kind = SlotKind::USED;
    }

    // A text record (its record type already read).
    std::string_view DefineText()
    {
        std::int32_t id = I32();
        std::string_view text = Text();
        if (id <= 0)
            Leave();
        Slot& s = SlotOf(id);
        if (s.kind != SlotKind::FREE)
            Leave();
        s.kind = SlotKind::TEXT;
        // Position and length fit 32 bits because ReadRecord turns away inputs over 2^31 - 1
        // bytes.
        s.a = std::uint32_t(reinterpret_cast<const std::uint8_t*>(text.data()) - _begin);
        s.b = std::uint32_t(text.size());
        return text;
    }

    // A reference (its record type already read) to a text read before.
    std::string_view ReferencedText()
    {
        std::int32_t id = I32();
        if (id <= 0)
            Leave();
        const Slot& s = SlotOf(id);
        // Only texts already read qualify; a reference to a later one leaves the form.
        if (s.kind != SlotKind::TEXT)
            Leave();
        return {reinterpret_cast<const char*>(_begin) + s.a, s.b};
    }

    // A text value, or a null; false for the null.
    bool TextValue(std::string_view& text)
    {
        switch (U8()) {
        case std::uint8_t(NrbfRecordType::OBJECT_NULL):
            return false;
        case std::uint8_t(NrbfRecordType::BINARY_OBJECT_STRING):
            text = DefineText();
            return true;
        case std::uint8_t(NrbfRecordType::MEMBER_REFERENCE):
            text = ReferencedText();
            return true;
        default:
            Leave();
        }
    }

    // A text member: the text read, or null.
    void ReadTextInto(ItemText& member)
    {
        std::string_view text;
        // Copies the text, so the item does not depend on the input buffer afterwards.
        if (TextValue(text))
            member.emplace(text.data(), text.size());
        else
            member.reset();
    }

    // A reference to an object written later, waited for by (a, b).
    void Want(std::int32_t id, SlotKind kind, std::uint32_t a, std::uint32_t b)
    {
        if (id <= 0)
            Leave();
        Slot& s = SlotOf(id);
        // Must be the first mention of the id. Two items sharing one array object are therefore
        // left to the general reader.
        if (s.kind != SlotKind::FREE)
            Leave();
        s = {a, b, kind};
        // Counts promises not yet kept; ReadItemsAndArrays accepts the end of the stream at zero.
        ++_pending;
    }

    // The definition of an object that was waited for as `kind`.
    Slot Wanted(std::int32_t id, SlotKind kind)
    {
        if (id <= 0)
            Leave();
        Slot& s = SlotOf(id);
        if (s.kind != kind)
            Leave();
        // Copied before the slot changes state, since the caller still needs to know who waited.
        Slot waited = s;
        s.kind = SlotKind::USED;
        --_pending;
        return waited;
    }

    // A class record of our metadata `metadata`: in full (its id is then
    // `first` for the records that name it) or naming `first`.
    void ClassRecord(const NrbfClassMetadata& metadata, std::int32_t& first, std::int32_t& id)
    {
        // `first` is 0 until the class has been described once, and the caller keeps it for the
        // following records of that class.
        std::uint8_t type = U8();
        id = I32();
        if (type == std::uint8_t(metadata.IsSystem() ? NrbfRecordType::SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES
                                                     : NrbfRecordType::CLASS_WITH_MEMBERS_AND_TYPES)) {
            // Comparing the encoded bytes checks names, member order and types in one step, so the
            // values that follow can be read by position.
            ExpectBytes(metadata.Encoded());
            if (first == 0)
                first = id;
        } else if (type == std::uint8_t(NrbfRecordType::CLASS_WITH_ID)) {
            // A short record must name the class described earlier, else its members could mean
            // something different.
            if (first == 0 || I32() != first)
                Leave();
        } else {
            Leave();
        }
    }

    void ReadRecord(SaveData& out)
    {
        const Metadata& classes = Classes();
        // Slots store offsets in 32 bits, so larger inputs go to the general reader.
        if (std::size_t(_end - _begin) > std::size_t(std::numeric_limits<std::int32_t>::max()))
            Leave();
        Expect(std::uint8_t(NrbfRecordType::SERIALIZED_STREAM_HEADER));
        std::int32_t rootId = I32();
        I32();
        // The format's version, 1.0.
        if (I32() != 1 || I32() != 0)
            Leave();
        Expect(std::uint8_t(NrbfRecordType::BINARY_LIBRARY));
        if (I32() != LIBRARY_ID)
            Leave();
        // The library's name is read past and not compared; the id is what ties the classes to it.
        Text();

        std::int32_t first = 0;
        std::int32_t id = 0;
        ClassRecord(classes.saveData, first, id);
        if (id != rootId)
            Leave();
        DefineUsed(id);
        for (std::int32_t* v : {&out.blockLength, &out.blocksPerRack, &out.rackLevels, &out.rackRows, &out.mapWidth,
                 &out.mapHeight})
            *v = I32();
        Expect(std::uint8_t(NrbfRecordType::MEMBER_REFERENCE));
        std::int32_t tableId = I32();

        Expect(std::uint8_t(NrbfRecordType::SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES));
        if (I32() != tableId)
            Leave();
        DefineUsed(tableId);
        // The longer class is tried first; whichever matches also says whether an entry array
        // follows.
        bool withEntries = Match(classes.table.Encoded());
        if (!withEntries)
            ExpectBytes(classes.emptyTable.Encoded());
        std::int32_t version = I32();
        Expect(std::uint8_t(NrbfRecordType::MEMBER_REFERENCE));
        std::int32_t comparerId = I32();
        std::int32_t hashSize = I32();
        std::int32_t entriesId = 0;
        if (withEntries) {
            Expect(std::uint8_t(NrbfRecordType::MEMBER_REFERENCE));
            entriesId = I32();
        }
        // The comparer is another class, so its description must come in full.
        first = 0;
        ClassRecord(classes.comparer, first, id);
        if (id != comparerId)
            Leave();
        DefineUsed(id);
        // Inconsistent sizes are not reported here: leaving lets the general reader name the
        // fault.
        if (hashSize < 0 || (hashSize != 0 && !withEntries))
            Leave();

        ItemSaveDictionary& dictionary = out.itemSaveDictionary;
        // Set before the entries are appended, so Append keeps the stored size unless it is too
        // small for them.
        dictionary._hashSize = hashSize;
        if (withEntries)
            ReadEntries(dictionary, entriesId, hashSize);
        dictionary._version = version;
        ReadItemsAndArrays(dictionary);
    }

    void ReadEntries(ItemSaveDictionary& dictionary, std::int32_t entriesId, std::int32_t hashSize)
    {
        Expect(std::uint8_t(NrbfRecordType::BINARY_ARRAY));
        if (I32() != entriesId)
            Leave();
        DefineUsed(entriesId);
        Expect(0); // single dimension
        if (I32() != 1)
            Leave();
        std::int32_t length = I32();
        Expect(std::uint8_t(NrbfBinaryType::SYSTEM_CLASS));
        // Compared with the libraries included, so a record naming other ones takes the general
        // path.
        if (Text() != EntryClass())
            Leave();
        // An entry takes at least 19 bytes: a class record with id, a text
        // reference, an item reference.
        if (length < 0 || std::uint64_t(length) * 19 > Left() || (hashSize == 0 && length != 0))
            Leave();

        const Metadata& classes = Classes();
        // The check above ties the length to the bytes left, so this cannot reserve for entries
        // the input has no room for.
        dictionary._entries.reserve(std::size_t(length));
        TextSet keys{std::size_t(length)};
        std::int32_t firstEntry = 0;
        for (std::int32_t i = 0; i < length; ++i) {
            std::int32_t id = 0;
            ClassRecord(classes.entry, firstEntry, id);
            DefineUsed(id);
            std::string_view key;
            std::uint8_t type = U8();
            if (type == std::uint8_t(NrbfRecordType::BINARY_OBJECT_STRING))
                key = DefineText();
            else if (type == std::uint8_t(NrbfRecordType::MEMBER_REFERENCE))
                key = ReferencedText();
            else
                Leave();
            if (!keys.Insert(key))
                Leave();
            Expect(std::uint8_t(NrbfRecordType::MEMBER_REFERENCE));
            // Notes the entry's number rather than an address, so the item can be found when its
            // record arrives.
            Want(I32(), SlotKind::ITEM_WANTED, std::uint32_t(i), 0);
            // An empty item holds the place until its record is read.
            dictionary.Append(std::string(key), Item());
        }
    }

    void ReadItemsAndArrays(ItemSaveDictionary& dictionary)
    {
        const Metadata& classes = Classes();
        std::int32_t firstItem = 0;
        std::int32_t firstType = 0;
        for (;;) {
            Need(1);
            // The type is looked at without being consumed, because ClassRecord reads it again;
            // the array cases step over it themselves.
            switch (*_p) {
            case std::uint8_t(NrbfRecordType::MESSAGE_END):
                // An item or array that was referenced but never written leaves the form.
                if (_pending != 0)
                    Leave();
                return;
            case std::uint8_t(NrbfRecordType::CLASS_WITH_MEMBERS_AND_TYPES):
            case std::uint8_t(NrbfRecordType::CLASS_WITH_ID): {
                std::int32_t id = 0;
                ClassRecord(classes.item, firstItem, id);
                // The slot says which table entry the item belongs to, so items need not come in
                // table order.
                Slot waited = Wanted(id, SlotKind::ITEM_WANTED);
                ReadItem(dictionary._entries[waited.a].value, waited.a, firstType);
                break;
            }
            case std::uint8_t(NrbfRecordType::ARRAY_SINGLE_PRIMITIVE):
                ++_p;
                ReadPrimitiveArray(dictionary);
                break;
            case std::uint8_t(NrbfRecordType::ARRAY_SINGLE_STRING):
                ++_p;
                ReadNames(dictionary);
                break;
            default:
                Leave();
            }
        }
    }

    // Reads the members by position, in the order of ITEM_MEMBERS. `firstType` belongs to the
    // caller because the kind's class is described once for all items.
    void ReadItem(Item& item, std::uint32_t entry, std::int32_t& firstType)
    {
        const Metadata& classes = Classes();
        ReadTextInto(item._itemGUID);
        ReadTextInto(item._itemParentGUID);

        std::int32_t typeId = 0;
        ClassRecord(classes.itemType, firstType, typeId);
        DefineUsed(typeId);
        // Any 32-bit number is taken over, just as in the general reader.
        item._itemType = static_cast<::ItemType>(I32());

        ReadTextInto(item._itemName);
        ReadTextInto(item._itemDescription);
        // The enumerators run from 0 to 3 in member order, so `field` also tells the later array
        // where to go. A null leaves that member unset.
        for (std::uint32_t field = POSITION; field <= PARAMETER_NAMES; ++field) {
            std::uint8_t type = U8();
            if (type == std::uint8_t(NrbfRecordType::MEMBER_REFERENCE))
                Want(I32(), SlotKind::ARRAY_WANTED, entry, field);
            else if (type != std::uint8_t(NrbfRecordType::OBJECT_NULL))
                Leave();
        }
    }

    void ReadPrimitiveArray(ItemSaveDictionary& dictionary)
    {
        std::int32_t id = I32();
        std::int32_t length = I32();
        std::uint8_t type = U8();
        // The array does not say what it is for; the slot gives the entry and the member that
        // waited for it.
        Slot waited = Wanted(id, SlotKind::ARRAY_WANTED);
        Item& item = dictionary._entries[waited.a].value;
        if (length < 0)
            Leave();
        if (waited.b == POSITION || waited.b == EULER_ANGLES) {
            if (type != std::uint8_t(NrbfPrimitiveType::SINGLE) || length != 3)
                Leave();
            Need(12);
            std::array<float, 3> v;
            std::memcpy(v.data(), _p, 12);
            _p += 12;
            (waited.b == POSITION ? item._itemPosition : item._itemEulerAngles) = v;
        } else if (waited.b == PARAMETERS) {
            if (type != std::uint8_t(NrbfPrimitiveType::INT32))
                Leave();
            // The bytes are checked before the vector is allocated, so a false length costs no
            // memory.
            std::size_t bytes = 4 * std::size_t(length);
            Need(bytes);
            auto parameters = std::make_shared<std::vector<std::int32_t>>(std::size_t(length));
            if (bytes)
                std::memcpy(parameters->data(), _p, bytes);
            _p += bytes;
            item._itemParameters = std::move(parameters);
        } else {
            Leave();
        }
    }

    void ReadNames(ItemSaveDictionary& dictionary)
    {
        std::int32_t id = I32();
        std::int32_t length = I32();
        Slot waited = Wanted(id, SlotKind::ARRAY_WANTED);
        // A run of nulls takes few bytes whatever its length, so the claimed length is bounded by
        // the size of the stream, as in the general reader.
        if (waited.b != PARAMETER_NAMES || length < 0 || std::size_t(length) > std::size_t(_end - _begin))
            Leave();
        auto names = std::make_shared<std::vector<ItemText>>();
        names->reserve(std::size_t(length));
        std::uint32_t remaining = std::uint32_t(length);
        // Text cases continue the loop directly; null cases fall through to the common handling
        // below. For a text, three nulls and a text, `remaining` goes 5, 4, 1, 0.
        while (remaining > 0) {
            std::uint32_t nulls = 0;
            switch (U8()) {
            case std::uint8_t(NrbfRecordType::BINARY_OBJECT_STRING): {
                std::string_view text = DefineText();
                names->emplace_back(std::in_place, text.data(), text.size());
                --remaining;
                continue;
            }
            case std::uint8_t(NrbfRecordType::MEMBER_REFERENCE): {
                std::string_view text = ReferencedText();
                names->emplace_back(std::in_place, text.data(), text.size());
                --remaining;
                continue;
            }
            case std::uint8_t(NrbfRecordType::OBJECT_NULL):
                nulls = 1;
                break;
            case std::uint8_t(NrbfRecordType::OBJECT_NULL_MULTIPLE_256):
                nulls = U8();
                break;
            case std::uint8_t(NrbfRecordType::OBJECT_NULL_MULTIPLE): {
                std::int32_t n = I32();
                if (n < 0)
                    Leave();
                nulls = std::uint32_t(n);
                break;
            }
            default:
                Leave();
            }
            // An empty run would make no progress, and a longer one would overfill the array.
            if (nulls == 0 || nulls > remaining)
                Leave();
            names->insert(names->end(), nulls, std::nullopt);
            remaining -= nulls;
        }
        dictionary._entries[waited.a].value._itemParameterNames = std::move(names);
    }

    const std::uint8_t* _begin;
    const std::uint8_t* _p;
    const std::uint8_t* _end;
    // Indexed by the magnitude of an object's id.
    std::vector<Slot> _slots;
    std::size_t _pending = 0;
};

bool LayoutRecordCodec::ReadSaveDataDirect(std::span<const std::uint8_t> bytes, SaveData& out)
{
    return LayoutRecordDirectReader(bytes).Read(out);
}

// Tries the fast reader first and lets the general one decide whatever it declines. The inner
// scope destroys a half-filled result before the second reading begins.
SaveData LayoutRecordCodec::ReadSaveData(std::span<const std::uint8_t> bytes)
{
    {
        SaveData out;
        if (ReadSaveDataDirect(bytes, out))
            return out;
    }
    return ReadSaveDataGeneral(bytes);
}

// Reads members by name, whatever their order, and throws LayoutRecordError for what does not fit.
SaveData LayoutRecordCodec::ReadSaveDataGeneral(std::span<const std::uint8_t> bytes)
{
    NrbfGraph graph = ReadGraph(bytes, LAYOUT_RECORD);
    GraphReader r(graph, LAYOUT_RECORD);
    const NrbfObject& root = graph.Root();
    if (root.kind != NrbfObjectKind::CLASS || r.RoleOf(root) != Role::SAVE_DATA)
        r.Fail("the root is " + r.Describe(root) + ", not " + Record(SAVE_DATA_CLASS));

    SaveData out;
    // Same order as SAVE_DATA_MEMBERS, because the index serves both.
    std::int32_t* settings[] = {&out.blockLength, &out.blocksPerRack, &out.rackLevels, &out.rackRows, &out.mapWidth,
        &out.mapHeight};
    for (std::size_t i = 0; i < 6; ++i)
        *settings[i] = r.Int32(r.Field(root, i), SAVE_DATA_MEMBERS[i]);

    const NrbfObject& table = *r.ClassValue(r.Field(root, 6), Role::TABLE, SAVE_DATA_MEMBERS[6]);
    std::int32_t version = r.Int32(r.Field(table, 0), TABLE_MEMBERS[0]);
    std::int32_t hashSize = r.Int32(r.Field(table, 2), TABLE_MEMBERS[2]);
    if (hashSize < 0)
        r.Fail("the table's HashSize " + std::to_string(hashSize) + " is negative");
    // Any comparer is accepted and ignored: keys compare ordinally.
    NrbfValue comparer = r.Field(table, 1);
    if (comparer.kind == NrbfValueKind::PRIMITIVE ||
        (comparer.kind == NrbfValueKind::OBJECT && graph.Object(comparer.payload).kind != NrbfObjectKind::CLASS))
        r.Fail("the table's Comparer is not a class record");

    // Stays null when the member is absent as well as when it is present but null.
    const NrbfObject* entries = nullptr;
    if (r.HasField(table, 3))
        entries = r.ArrayValue(r.Field(table, 3), NrbfObjectKind::RECORD_ARRAY, NrbfPrimitiveType::NONE, TABLE_MEMBERS[3]);
    // Hash size and entries must agree: a used table has an entry array, even an empty one, and a
    // size of 0 allows no entries.
    if (hashSize != 0 && !entries)
        r.Fail("the table has a HashSize of " + std::to_string(hashSize) + " but no KeyValuePairs");
    if (hashSize == 0 && entries && entries->size != 0)
        r.Fail("the table has a HashSize of 0 but " + std::to_string(entries->size) + " KeyValuePairs");

    ItemSaveDictionary& dictionary = out.itemSaveDictionary;
    dictionary._hashSize = hashSize;
    if (entries) {
        // Runs of nulls can make the claimed length far larger than the content. Entries with
        // different keys need objects of their own, so the object count is a sound upper bound for
        // both the reservation and the key set.
        dictionary._entries.reserve(std::min<std::size_t>(entries->size, graph.ObjectCount()));
        TextSet keys(std::min<std::size_t>(entries->size, graph.ObjectCount()));
        auto cursor = graph.Elements(*entries);
        NrbfValue v;
        std::uint32_t count;
        std::size_t index = 0;
        while (cursor.Next(v, count)) {
            if (v.kind == NrbfValueKind::NULLS)
                r.Fail("table entry " + std::to_string(index) + " is null");
            const NrbfObject& entry = *r.ClassValue(v, Role::ENTRY, "a table entry");
            std::string_view key = r.TextView(r.Field(entry, 0), "the key of a table entry");
            if (!keys.Insert(key))
                r.Fail("the table holds the key " + std::string(key) + " twice");
            const NrbfObject& item = *r.ClassValue(r.Field(entry, 1), Role::ITEM, "the value of a table entry");
            // Each entry gets an item of its own, even when two entries refer to the same record.
            r.ReadItem(item, dictionary.Append(std::string(key), Item()));
            ++index;
        }
    }
    // The stored counter is taken over as it is; filling the table does not count as modifying it.
    dictionary._version = version;
    return out;
}

ItemList LayoutRecordCodec::ReadItemList(std::span<const std::uint8_t> bytes)
{
    NrbfGraph graph = ReadGraph(bytes, ITEM_LIST);
    GraphReader r(graph, ITEM_LIST);
    const NrbfObject& root = graph.Root();
    if (root.kind != NrbfObjectKind::CLASS || r.RoleOf(root) != Role::LIST)
        r.Fail("the root is " + r.Describe(root) + ", not a List`1 of Item");

    const NrbfObject* storage =
        r.ArrayValue(r.Field(root, 0), NrbfObjectKind::RECORD_ARRAY, NrbfPrimitiveType::NONE, LIST_MEMBERS[0]);
    if (!storage)
        r.Fail("_items is null");
    std::int32_t size = r.Int32(r.Field(root, 1), LIST_MEMBERS[1]);
    std::int32_t version = r.Int32(r.Field(root, 2), LIST_MEMBERS[2]);
    // The size may be smaller than the storage, which then has free places, but never larger.
    if (size < 0 || std::uint32_t(size) > storage->size)
        r.Fail("_size " + std::to_string(size) + " does not fit the " + std::to_string(storage->size) +
            " places of _items");

    ItemList out;
    // The storage length becomes the capacity, so writing the list again gives an array of the
    // same length.
    out._capacity = std::int32_t(storage->size);
    out._version = version;
    // Bounded by the objects present, since `size` is just a number from the input.
    out._items.reserve(std::min<std::size_t>(std::size_t(size), graph.ObjectCount()));
    auto cursor = graph.Elements(*storage);
    NrbfValue v;
    std::uint32_t count;
    // Places past _size are the free tail; only the first _size are items.
    while (out._items.size() < std::size_t(size) && cursor.Next(v, count)) {
        // Free places are allowed after the items, not among them.
        if (v.kind == NrbfValueKind::NULLS)
            r.Fail("item " + std::to_string(out._items.size()) + " of the list is null");
        const NrbfObject& item = *r.ClassValue(v, Role::ITEM, "an element of _items");
        r.ReadItem(item, out._items.emplace_back());
    }
    return out;
}

// Public entry for writing. An error from the format writer is rethrown as LayoutRecordError with
// the kind of record in front.
std::vector<std::uint8_t> SerializeSaveData(const SaveData& saveData)
{
    try {
        return LayoutRecordCodec::Write(saveData);
    } catch (const NrbfError& e) {
        throw LayoutRecordError(std::string(LAYOUT_RECORD) + ": " + e.what());
    }
}

// Needs no translation of its own: ReadGraph already converts the format reader's errors, and the
// one-pass reader's private signal never leaves its Read.
SaveData DeserializeSaveData(std::span<const std::uint8_t> bytes)
{
    return LayoutRecordCodec::ReadSaveData(bytes);
}

std::vector<std::uint8_t> SerializeItemList(const ItemList& items)
{
    try {
        return LayoutRecordCodec::Write(items);
    } catch (const NrbfError& e) {
        throw LayoutRecordError(std::string(ITEM_LIST) + ": " + e.what());
    }
}

// Lists have no one-pass reader, so this goes straight to the graph.
ItemList DeserializeItemList(std::span<const std::uint8_t> bytes)
{
    return LayoutRecordCodec::ReadItemList(bytes);
}
