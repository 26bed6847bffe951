#pragma once

#include "services/ItemType.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The layout record of a configuration (SaveData) and the item list of a
// custom line, and their stored form: MS-NRBF bytes exactly as every earlier
// writer of these records produced them (binario_escena, itemsData, the
// server's uploads).

// A layout record or item list that cannot be read or written.
class LayoutRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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

// A configuration's layout: the six layout settings and the stored items.
struct SaveData {
    std::int32_t blockLength = 0;   // metres, truncated toward zero
    std::int32_t blocksPerRack = 0;
    std::int32_t rackLevels = 0;
    std::int32_t rackRows = 0;
    std::int32_t mapWidth = 0;      // metres along x
    std::int32_t mapHeight = 0;     // metres along z
    ItemSaveDictionary itemSaveDictionary;

    friend bool operator==(const SaveData& a, const SaveData& b) = default;
};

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

// The stored forms. Writing stores each distinct text once and refers to it
// afterwards (an item's identifier refers to its table key, a child's parent
// identifier to the parent's), and throws LayoutRecordError for a record the
// format cannot hold (a text that is not UTF-8, a length beyond 2^31 - 1). Reading
// accepts any valid MS-NRBF stream of these classes (matched by class name,
// whatever their library), in any record order, and throws LayoutRecordError,
// and nothing else, for anything else: a malformed or truncated stream, a root
// of another class, a missing member, a member of the wrong type, a reference
// to nothing, a table entry without key or item or with a repeated key.
std::vector<std::uint8_t> SerializeSaveData(const SaveData& saveData);
SaveData DeserializeSaveData(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> SerializeItemList(const ItemList& items);
ItemList DeserializeItemList(std::span<const std::uint8_t> bytes);

// Internal: the readers behind DeserializeSaveData, open to their tests.
class LayoutRecordCodec {
public:
    static std::vector<std::uint8_t> Write(const SaveData& saveData);
    static std::vector<std::uint8_t> Write(const ItemList& list);
    // The one-pass reader for records in the form our writer produces, then
    // the general reader for anything else.
    static SaveData ReadSaveData(std::span<const std::uint8_t> bytes);
    // The one-pass reader alone: false (and `out` unspecified) for a stream
    // in any other form, valid or not; it never accepts what the general
    // reader rejects, and reads what it accepts into the same record.
    static bool ReadSaveDataDirect(std::span<const std::uint8_t> bytes, SaveData& out);
    // The general reader alone: any valid stream.
    static SaveData ReadSaveDataGeneral(std::span<const std::uint8_t> bytes);
    static ItemList ReadItemList(std::span<const std::uint8_t> bytes);
};
