// The general reader of both stored forms: any valid MS-NRBF stream, through
// the read graph (LayoutRecordCodec::ReadSaveDataGeneral and ReadItemList).

#include "services/layout/LayoutRecordCodec.h"

#include "engine/io/nrbf/NrbfClassMetadata.h"
#include "engine/io/nrbf/NrbfReader.h"
#include "engine/io/nrbf/NrbfText.h"
#include "engine/io/nrbf/NrbfTypeName.h"
#include "engine/io/nrbf/NrbfWriter.h"
#include "services/layout/StoredForm.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

using namespace stored_form;

namespace {

// Turns a parsed object graph into a SaveData or an ItemList, checking the class, member names and
// value kinds it relies on. Both entry points parse the bytes, wrap the graph in a GraphReader,
// check the root's role and walk down to the items, which both fill through ReadItem. A role
// follows from a class's name, and members are looked up by role and field number, so the order in
// which a stream lists them does not matter. The graph must outlive its GraphReader, which keeps a
// reference to it. Parse errors and mismatches both leave as LayoutRecordError.
enum class Role : std::uint8_t { OTHER, SAVE_DATA, TABLE, ENTRY, ITEM, ITEM_TYPE, LIST };

// A role's member names in stored order. A field number passed to Field or used in Map::slots is
// an index into this list.
struct RoleInfo {
    const std::string_view* members;
    std::size_t memberCount;
};

// "a SaveData record", "an Item record".
std::string Record(std::string_view className)
{
    // The emptiness test must come first, since className[0] cannot be read from an empty view; an
    // empty name gets "a ".
    bool vowel = !className.empty() && std::string_view("AEIOUaeiou").find(className[0]) != std::string_view::npos;
    return std::string(vowel ? "an " : "a ") + std::string(className) + " record";
}

// Walks a read graph into records, checking every class and member it uses.
class GraphReader {
public:
    // How one class's members serve a role: member index per field, -1 when missing.
    struct Map {
        // While this is false, slots has no -1 marks yet and must not be read: a zero there would
        // mean member 0.
        bool built = false;
        Role role = Role::OTHER;
        // Nine places fit the longest member list, the Item's; shorter roles leave the rest at -1.
        std::int16_t slots[9];
    };

    // Reserves one map per class info of the graph; each is filled by BuildMap when an object of
    // that class is first met.
    GraphReader(const NrbfGraph& graph, const char* what) : _g(graph), _what(what), _maps(graph.ClassInfoCount())
    {
        // The stored generic names carry the libraries of their type arguments. BuildMap strips
        // the stream's names in the same way, so a record that names another library still
        // matches.
        _tableName = NrbfTypeName::WithoutLibraries(TableClass());
        _entryName = NrbfTypeName::WithoutLibraries(EntryClass());
        _listName = NrbfTypeName::WithoutLibraries(ListClass());
    }

    // Prefixes the form being read, as in "layout record: itemSaveDictionary is null". It does not
    // return, so callers may go on as if their check had passed.
    [[noreturn, gnu::cold]] void Fail(const std::string& message) const
    {
        throw LayoutRecordError(std::string(_what) + ": " + message);
    }

    // The class object a value holds, checked to be of `role`.
    const NrbfObject* ClassValue(NrbfValue v, Role role, std::string_view member)
    {
        // Null and primitive values are refused before the payload is used to look up an object.
        if (v.kind == NrbfValueKind::NULLS)
            Fail(std::string(member) + " is null");
        if (v.kind != NrbfValueKind::OBJECT)
            Fail(std::string(member) + " is a primitive value, not " + Record(RoleName(role)));
        const NrbfObject& object = _g.Object(v.payload);
        // The kind is tested before the role, because RoleOf takes object.size as a class number,
        // while for an array it is the element count.
        if (object.kind != NrbfObjectKind::CLASS || RoleOf(object) != role)
            Fail(std::string(member) + " is " + Describe(object) + ", not " + Record(RoleName(role)));
        return &object;
    }

    // The value of the role's member number `field` (in the order this file
    // lists them), wherever the object's class puts it.
    NrbfValue Field(const NrbfObject& object, std::size_t field) { return Field(object, MapOf(object), field); }

    // Takes a map the caller has already looked up, so that ReadItem, with its nine fields, looks
    // it up once.
    NrbfValue Field(const NrbfObject& object, const Map& map, std::size_t field) const
    {
        // If a class lists _itemType first, slots[2] is 0 and field 2 is read from the object's
        // member 0.
        std::int16_t member = map.slots[field];
        if (member < 0) [[unlikely]]
            FailMissing(map.role, field);
        return _g.Member(object, std::size_t(member));
    }

    // Needs a role that has members, as OTHER has a null list. Callers settle the role first,
    // through ClassValue or the check of the root.
    [[noreturn, gnu::cold]] void FailMissing(Role role, std::size_t field) const
    {
        Fail(Record(RoleName(role)) + " has no member " + std::string(Roles()[std::size_t(role)].members[field]));
    }

    // Lets a caller treat a member as optional where Field would fail, as ReadSaveDataGeneral does
    // for KeyValuePairs.
    bool HasField(const NrbfObject& object, std::size_t field) { return MapOf(object).slots[field] >= 0; }

    // Accepts exactly INT32: an integer stored in another width is refused, not converted.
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

    // Unlike Text, refuses null, for places where a text must be present, such as a table key.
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
        // Whether null is allowed is left to the caller: ReadItem keeps it as an absent value,
        // ReadItemList refuses it.
        if (v.kind == NrbfValueKind::NULLS)
            return nullptr;
        if (v.kind == NrbfValueKind::OBJECT) {
            const NrbfObject& object = _g.Object(v.payload);
            // The element type is compared for primitive arrays alone. Elements of a record array
            // are checked one by one later, by ClassValue or TextView.
            if (object.kind == kind && (kind != NrbfObjectKind::PRIMITIVE_ARRAY || object.elementType == element))
                return &object;
        }
        Fail(std::string(member) + " is not an array of the stored type");
    }

    // Fills `item` from an Item record.
    void ReadItem(const NrbfObject& object, Item& item)
    {
        // The reference stays valid while ClassValue below builds the ItemType map, because _maps
        // is not resized after construction.
        const Map& map = MapOf(object);
        // A failure further down leaves this item half filled, but the exception abandons the
        // whole result with it.
        item.SetIDs(Text(Field(object, map, 0), ITEM_MEMBERS[0]), Text(Field(object, map, 1), ITEM_MEMBERS[1]));

        ::ItemType type;
        NrbfValue typeValue = Field(object, map, 2);
        // The type may be stored as a bare number or as an ItemType record that wraps the number
        // in value__.
        if (typeValue.kind == NrbfValueKind::PRIMITIVE) {
            type = static_cast<::ItemType>(Int32(typeValue, ITEM_MEMBERS[2]));
        } else {
            const NrbfObject* kind = ClassValue(typeValue, Role::ITEM_TYPE, ITEM_MEMBERS[2]);
            type = static_cast<::ItemType>(Int32(Field(*kind, 0), ITEM_TYPE_MEMBERS[0]));
        }

        ItemParameterArray parameters;
        // A null array leaves parameters null, while an empty one gives a vector of no elements;
        // the writer keeps the two apart.
        if (const NrbfObject* a = ArrayValue(Field(object, map, 7), NrbfObjectKind::PRIMITIVE_ARRAY, NrbfPrimitiveType::INT32,
                ITEM_MEMBERS[7])) {
            auto bytes = _g.ElementBytes(*a);
            // The vector is sized in elements and the copy in bytes: three integers take 3 places
            // and 12 bytes.
            parameters = std::make_shared<std::vector<std::int32_t>>(a->size);
            // An empty vector or span may have a null data pointer, which memcpy must not be given
            // even for zero bytes.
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
            while (cursor.Next(v, count)) {
                // Nulls arrive as runs: three in a row come as one value with a count of 3 and add
                // three empty elements, while a text adds one.
                if (v.kind == NrbfValueKind::NULLS)
                    names->insert(names->end(), count, std::nullopt);
                else
                    names->emplace_back(std::string(TextView(v, "an element of _itemParameterNames")));
            }
        }

        // C++ leaves the evaluation order of these arguments open, so when two fields are bad
        // either one may be reported.
        item.SetValues(type, Text(Field(object, map, 3), ITEM_MEMBERS[3]), Text(Field(object, map, 4), ITEM_MEMBERS[4]),
            Vector3(Field(object, map, 5), ITEM_MEMBERS[5]), Vector3(Field(object, map, 6), ITEM_MEMBERS[6]),
            std::move(parameters), std::move(names));
    }

    // Needs a CLASS object, as MapOf does; a class with an unknown name gives OTHER and no
    // failure.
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
        // Indexed by the value of Role, so the rows must keep the order of its enumerators: ITEM
        // is 4, and row 4 holds the Item's members.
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

    // For a class object, size is the number of its class info and picks the map. Objects that
    // share a class info share the map, so names are compared once and not for each item.
    const Map& MapOf(const NrbfObject& object)
    {
        Map& map = _maps[object.size];
        if (map.built) [[likely]]
            return map;
        return BuildMap(object, map);
    }

    const Map& BuildMap(const NrbfObject& object, Map& map)
    {
        const NrbfClassInfo& info = _g.ClassOf(object);
        // A name that matches none of the roles leaves the map at OTHER, which has no members; the
        // caller that expected a role then reports it.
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
        // Must come before the matching, which takes a slot of 0 or more as a sign that the member
        // was already seen.
        std::fill(std::begin(map.slots), std::end(map.slots), std::int16_t(-1));
        const RoleInfo& role = Roles()[std::size_t(map.role)];
        // Members the role does not know are skipped, and missing ones stay at -1 until Field asks
        // for them. A List`1 that stores _version, _items, _size gets the slots 1, 2, 0.
        for (std::size_t m = 0; m < info.members.size(); ++m) {
            for (std::size_t f = 0; f < role.memberCount; ++f) {
                if (info.members[m].name != role.members[f])
                    continue;
                if (map.slots[f] >= 0)
                    Fail(Record(RoleName(map.role)) + " names its member " +
                        std::string(role.members[f]) + " twice");
                map.slots[f] = std::int16_t(m);
            }
        }
        map.built = true;
        return map;
    }

    // Null gives an absent vector; any array present must hold single-precision floats.
    ItemVector3 Vector3(NrbfValue v, std::string_view member)
    {
        const NrbfObject* a = ArrayValue(v, NrbfObjectKind::PRIMITIVE_ARRAY, NrbfPrimitiveType::SINGLE, member);
        if (!a)
            return std::nullopt;
        // Guards the copy below, which takes 12 bytes whatever the array's length.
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

// Turns the parser's NrbfError into LayoutRecordError, so that callers of the two readers have one
// type to catch for bad input.
NrbfGraph ReadGraph(std::span<const std::uint8_t> bytes, const char* what)
{
    try {
        return NrbfReader::Read(bytes);
    } catch (const NrbfError& e) {
        throw LayoutRecordError(std::string(what) + ": " + e.what());
    }
}

} // namespace

// Reads the six settings, checks that the table's own members agree, and then reads its entries. A
// failure throws, so the caller gets a whole SaveData or none.
SaveData LayoutRecordCodec::ReadSaveDataGeneral(std::span<const std::uint8_t> bytes)
{
    NrbfGraph graph = ReadGraph(bytes, LAYOUT_RECORD);
    GraphReader r(graph, LAYOUT_RECORD);
    const NrbfObject& root = graph.Root();
    if (root.kind != NrbfObjectKind::CLASS || r.RoleOf(root) != Role::SAVE_DATA)
        r.Fail("the root is " + r.Describe(root) + ", not " + Record(SAVE_DATA_CLASS));

    SaveData out;
    // The order must match the first six names of SAVE_DATA_MEMBERS, since one index picks both
    // the member and its target.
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
    // A null comparer passes as well; a primitive, a text or an array does not.
    if (comparer.kind == NrbfValueKind::PRIMITIVE ||
        (comparer.kind == NrbfValueKind::OBJECT && graph.Object(comparer.payload).kind != NrbfObjectKind::CLASS))
        r.Fail("the table's Comparer is not a class record");

    const NrbfObject* entries = nullptr;
    // The member may be missing from the class, as in a table written before it held an entry, or
    // be null; entries stays null in both cases.
    if (r.HasField(table, 3))
        entries = r.ArrayValue(r.Field(table, 3), NrbfObjectKind::RECORD_ARRAY, NrbfPrimitiveType::NONE, TABLE_MEMBERS[3]);
    // A HashSize of 3 without an array fails here, and a HashSize of 0 with two entries fails
    // below. A HashSize of 3 with an empty array is accepted.
    if (hashSize != 0 && !entries)
        r.Fail("the table has a HashSize of " + std::to_string(hashSize) + " but no KeyValuePairs");
    if (hashSize == 0 && entries && entries->size != 0)
        r.Fail("the table has a HashSize of 0 but " + std::to_string(entries->size) + " KeyValuePairs");

    ItemSaveDictionary& dictionary = out.itemSaveDictionary;
    dictionary._hashSize = hashSize;
    if (entries) {
        // The array's length is a claim of the stream, and a run of nulls can make it large in few
        // bytes, so the reservation is capped by the objects read: a million places in a graph of
        // 20 objects reserve 20.
        dictionary._entries.reserve(std::min<std::size_t>(entries->size, graph.ObjectCount()));
        // The set keeps views of the key texts, not copies, so the graph must outlive it.
        TextSet keys(std::min<std::size_t>(entries->size, graph.ObjectCount()));
        auto cursor = graph.Elements(*entries);
        NrbfValue v;
        std::uint32_t count;
        std::size_t index = 0;
        while (cursor.Next(v, count)) {
            // Since the first null fails, index counts the real entries before it and equals its
            // position.
            if (v.kind == NrbfValueKind::NULLS)
                r.Fail("table entry " + std::to_string(index) + " is null");
            const NrbfObject& entry = *r.ClassValue(v, Role::ENTRY, "a table entry");
            std::string_view key = r.TextView(r.Field(entry, 0), "the key of a table entry");
            if (!keys.Insert(key))
                r.Fail("the table holds the key " + std::string(key) + " twice");
            const NrbfObject& item = *r.ClassValue(r.Field(entry, 1), Role::ITEM, "the value of a table entry");
            // The item is filled in place, inside the dictionary. Two entries that refer to one
            // stored Item each get their own copy.
            r.ReadItem(item, dictionary.Append(std::string(key), Item()));
            ++index;
        }
    }
    // Set after the entries, so that the stored counter stands whatever Append did to it.
    dictionary._version = version;
    return out;
}

// The array's length is the list's capacity and _size the number of places in use: with 8 places
// and a _size of 5, five items are read and the capacity becomes 8.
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
    // A _size equal to the number of places is allowed: 4 fits 4 places, 5 does not.
    if (size < 0 || std::uint32_t(size) > storage->size)
        r.Fail("_size " + std::to_string(size) + " does not fit the " + std::to_string(storage->size) +
            " places of _items");

    ItemList out;
    out._capacity = std::int32_t(storage->size);
    out._version = version;
    out._items.reserve(std::min<std::size_t>(std::size_t(size), graph.ObjectCount()));
    auto cursor = graph.Elements(*storage);
    NrbfValue v;
    std::uint32_t count;
    // Places past _size are the free tail; only the first _size are items.
    while (out._items.size() < std::size_t(size) && cursor.Next(v, count)) {
        if (v.kind == NrbfValueKind::NULLS)
            r.Fail("item " + std::to_string(out._items.size()) + " of the list is null");
        const NrbfObject& item = *r.ClassValue(v, Role::ITEM, "an element of _items");
        // The reference from emplace_back is used during this call alone, so a later growth of the
        // vector does not disturb it.
        r.ReadItem(item, out._items.emplace_back());
    }
    return out;
}
