/*
 * Builds byte streams that encode a known layout in different ways and checks that each reads as
 * the values expected of it. The helpers write records by hand: `Start` gives the root, the golden
 * fixture or `ClassRecord` the classes, and `ItemValues` with `ItemArrays` the item and the
 * objects it refers to, so their ids have to agree. The case table goes through the public reader
 * and then through the one-pass and general readers. The remaining tests fix the writer's bytes,
 * the origin of dictionary keys and other encodings of item lists.
 */
#include "services/LayoutRecord.h"

#include "tests/services/fixtures/LayoutRecordGolden.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Streams other writers produce, or may produce within the format: each must
// read as the same record.

namespace {

using G = LayoutRecordGolden;

constexpr std::string_view OTHER_LIBRARY = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
constexpr std::string_view CORE_LIBRARY =
    "System.Private.CoreLib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=7cec85d7bea7798e";

// Generic("List`1", {{"Item", "L"}}) gives "List`1[[Item, L]]"; a second argument adds ",[...]"
// before the last bracket. Each argument has brackets of its own because its library name contains
// commas.
std::string Generic(std::string_view name, std::vector<std::pair<std::string_view, std::string_view>> arguments)
{
    std::string out(name);
    out += "[";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        out += i ? ",[" : "[";
        out += std::string(arguments[i].first) + ", " + std::string(arguments[i].second) + "]";
    }
    return out + "]";
}

// One member of a hand-written class record: name, binary type code, and the
// type detail bytes.
struct MemberDef {
    std::string name;
    // Codes used here: 0 primitive, 1 text, 3 system class, 4 class of a library, 6 text array, 7
    // array of primitives. The code decides what `detail` holds: a primitive code for 0 and 7, a
    // class name for 3, a class name and library id for 4, nothing for 1 and 6.
    int type;
    std::vector<std::uint8_t> detail;
};

// The primitive codes passed below are 6 for a double, 8 for a 32-bit integer and 11 for a 4-byte
// float.
MemberDef Prim(std::string name, int primitive)
{
    return {std::move(name), 0, {std::uint8_t(primitive)}};
}
MemberDef Str(std::string name)
{
    return {std::move(name), 1, {}};
}
MemberDef Sys(std::string name, std::string_view className)
{
    return {std::move(name), 3, NrbfBytes().Text(className).data};
}
MemberDef Cls(std::string name, std::string_view className, std::int32_t library)
{
    return {std::move(name), 4, NrbfBytes().Text(className).I32(library).data};
}
MemberDef PrimArray(std::string name, int primitive)
{
    return {std::move(name), 7, {std::uint8_t(primitive)}};
}
MemberDef StrArray(std::string name)
{
    return {std::move(name), 6, {}};
}

// A class record with members and types; a System class when `library` is 0.
void ClassRecord(NrbfBytes& b, std::int32_t id, std::string_view name, const std::vector<MemberDef>& members,
    std::int32_t library)
{
    // Code 5 is a class with a library and 4 a system class without one, so 0 cannot serve as a
    // real library id here.
    b.U8(library ? 5 : 4).I32(id).Text(name).I32(std::int32_t(members.size()));
    // Names, type codes and details go in three separate passes because the format stores them as
    // three blocks. The values are not written here; the caller adds them next, in the order of
    // `members`.
    for (const auto& m : members)
        b.Text(m.name);
    for (const auto& m : members)
        b.U8(m.type);
    for (const auto& m : members)
        b.Bytes(m.detail);
    if (library)
        b.I32(library);
}

// The record every variant below must read as.
SaveData Expected()
{
    SaveData d;
    d.blockLength = 1;
    d.blocksPerRack = 2;
    d.rackLevels = 3;
    d.rackRows = 4;
    d.mapWidth = 5;
    d.mapHeight = 6;
    Item item;
    // The parent is an empty text and not null. The reader keeps the two apart, and the case with
    // null texts relies on it.
    item.SetIDs(std::string(G::GUID_A), std::string());
    item.SetValues(ItemType::ROLLOS, "Rolls", "Store A", std::array<float, 3>{1, 2, 3}, std::array<float, 3>{0, 90, 0},
        std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{5, 6}),
        std::make_shared<std::vector<ItemText>>(std::vector<ItemText>{"vesk_a", "vesk_b"}));
    d.itemSaveDictionary.Add(std::string(G::GUID_A), item);
    return d;
}

// Values of the item record (object 8) in the standard member order, its
// texts from id 9 and its arrays 13 to 16.
void ItemValues(NrbfBytes& b)
{
    // Text 7 is the key, which the item shares by reference. Nine values follow in all: two texts,
    // the kind as an inline object, two more texts and four references to the objects that
    // `ItemArrays` writes.
    b.Ref(7).String(9, "");
    G::FirstItemType(b, -10, 21);
    b.String(11, "Rolls").String(12, "Store A").Ref(13).Ref(14).Ref(15).Ref(16);
}

// Objects 13 to 16 may come before or after the item, since the item only refers to them. Texts 17
// and 18 are written in place as the elements of array 16.
void ItemArrays(NrbfBytes& b)
{
    b.FloatArray(13, {1, 2, 3}).FloatArray(14, {0, 90, 0}).IntArray(15, {5, 6});
    b.StringArray(16, 2).String(17, "vesk_a").String(18, "vesk_b");
}

void Start(NrbfBytes& b)
{
    b.Header().Library(2, G::APP_LIBRARY);
    G::SaveDataRecord(b, {1, 2, 3, 4, 5, 6});
}

// The table record naming its comparer's class in the member type.
void TableWithComparer(NrbfBytes& b, std::string_view comparerClass)
{
    ClassRecord(b, 3, G::TABLE_CLASS,
        {Prim("Version", 8), Sys("Comparer", comparerClass), Prim("HashSize", 8), Sys("KeyValuePairs", G::ENTRY_ARRAY_CLASS)},
        0);
    b.I32(1).Ref(4).I32(3).Ref(5);
}

// The order and the ids here are compared byte for byte with the writer's output, so any change to
// this function is also a demand on the writer.
std::vector<std::uint8_t> Canonical()
{
    NrbfBytes b;
    Start(b);
    G::TableRecord(b, 1, 3);
    G::ComparerRecord(b);
    G::EntryArray(b, 1);
    G::FirstEntry(b, -6);
    b.String(7, G::GUID_A).Ref(8);
    G::FirstItem(b, 8);
    ItemValues(b);
    ItemArrays(b);
    b.End();
    return b.data;
}

// The canonical stream from the comparer on, with the comparer record given.
std::vector<std::uint8_t> WithComparer(std::string_view comparerClass, const std::function<void(NrbfBytes&)>& comparer)
{
    NrbfBytes b;
    Start(b);
    TableWithComparer(b, comparerClass);
    // The table just written refers to object 4 as its comparer, so the callback must write an
    // object with that id.
    comparer(b);
    G::EntryArray(b, 1);
    G::FirstEntry(b, -6);
    b.String(7, G::GUID_A).Ref(8);
    G::FirstItem(b, 8);
    ItemValues(b);
    ItemArrays(b);
    b.End();
    return b.data;
}

struct Case {
    const char* name;
    std::function<std::vector<std::uint8_t>()> stream;
    std::function<SaveData()> expected;
};

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        {"the canonical form", Canonical, Expected},
        {"the desktop comparer",
            [] {
                return WithComparer(G::DESKTOP_COMPARER_CLASS,
                    [](NrbfBytes& b) { b.U8(4).I32(4).Text(G::DESKTOP_COMPARER_CLASS).I32(0); });
            },
            Expected},
        {"a comparer with members and no member types",
            [] {
                return WithComparer("Some.Other.Comparer", [](NrbfBytes& b) {
                    b.U8(2).I32(4).Text("Some.Other.Comparer").I32(2).Text("_seed").Text("_name");
                    // Code 2 above gives member names but no types, so each value must describe
                    // itself: 8, 8, 42 is a typed primitive record holding the 32-bit integer 42,
                    // and the second value is a text record. The reader must consume both to find
                    // the entry array after them.
                    b.U8(8).U8(8).I32(42).String(30, "ordinal");
                });
            },
            Expected},
        {"a null comparer",
            [] {
                NrbfBytes b;
                Start(b);
                ClassRecord(b, 3, G::TABLE_CLASS,
                    {Prim("Version", 8), Sys("Comparer", G::COMPARER_CLASS), Prim("HashSize", 8),
                        Sys("KeyValuePairs", G::ENTRY_ARRAY_CLASS)},
                    0);
                b.I32(1).Null().I32(3).Ref(5);
                G::EntryArray(b, 1);
                G::FirstEntry(b, -6);
                b.String(7, G::GUID_A).Ref(8);
                G::FirstItem(b, 8);
                ItemValues(b);
                ItemArrays(b);
                b.End();
                return b.data;
            },
            Expected},
        {"objects before the records that refer to them",
            [] {
                NrbfBytes b;
                Start(b);
                // From here the objects come before their users: arrays, item, comparer, entries,
                // and the table last. The root still refers forward to table 3 while the table
                // refers back to 4 and 5, so references have to resolve in both directions.
                ItemArrays(b);
                G::FirstItem(b, 8);
                ItemValues(b); // _itemGUID refers forward to the key text
                G::ComparerRecord(b);
                G::EntryArray(b, 1);
                G::FirstEntry(b, -6);
                b.String(7, G::GUID_A).Ref(8);
                G::TableRecord(b, 1, 3);
                b.End();
                return b.data;
            },
            Expected},
        {"identifier written twice, names referring to other texts",
            [] {
                NrbfBytes b;
                Start(b);
                G::TableRecord(b, 1, 3);
                G::ComparerRecord(b);
                G::EntryArray(b, 1);
                G::FirstEntry(b, -6);
                b.String(7, G::GUID_A).Ref(8);
                G::FirstItem(b, 8);
                b.String(19, G::GUID_A).String(9, "");
                G::FirstItemType(b, -10, 21);
                b.String(11, "Rolls").String(12, "Store A").Ref(13).Ref(14).Ref(15).Ref(16);
                b.FloatArray(13, {1, 2, 3}).FloatArray(14, {0, 90, 0}).IntArray(15, {5, 6});
                // The second name is a reference to text 11, already used as the item's name, so
                // it reads as "Rolls".
                b.StringArray(16, 2).String(17, "vesk_a").Ref(11);
                b.End();
                return b.data;
            },
            [] {
                SaveData d = Expected();
                Item& item = *d.itemSaveDictionary.Find(G::GUID_A);
                item.SetValues(item.ItemType(), item.ItemName(), item.ItemDescription(), item.ItemPosition(),
                    item.ItemEulerAngles(), item.ItemParameters(),
                    std::make_shared<std::vector<ItemText>>(std::vector<ItemText>{"vesk_a", "Rolls"}));
                return d;
            }},
        {"null texts and arrays, and every form of null",
            [] {
                NrbfBytes b;
                Start(b);
                G::TableRecord(b, 1, 3);
                G::ComparerRecord(b);
                G::EntryArray(b, 1);
                G::FirstEntry(b, -6);
                b.String(7, G::GUID_A).Ref(8);
                G::FirstItem(b, 8);
                b.Ref(7).Null();
                G::FirstItemType(b, -10, 21);
                b.Null().Null().Ref(13).Null().Null().Ref(16);
                b.FloatArray(13, {1, 2, 3});
                // Five places: a counted run of three nulls, one text and a single null, 3 + 1 +
                // 1. Finding `vesk_a` at index 3 of the expected list shows that the run was
                // expanded.
                b.StringArray(16, 5).Nulls(3).String(17, "vesk_a").Null();
                b.End();
                return b.data;
            },
            [] {
                SaveData d = Expected();
                Item& item = *d.itemSaveDictionary.Find(G::GUID_A);
                item.SetIDs(std::string(G::GUID_A), std::nullopt);
                item.SetValues(item.ItemType(), std::nullopt, std::nullopt, item.ItemPosition(), std::nullopt, nullptr,
                    std::make_shared<std::vector<ItemText>>(
                        std::vector<ItemText>{std::nullopt, std::nullopt, std::nullopt, "vesk_a", std::nullopt}));
                return d;
            }},
        {"a run of nulls across class members",
            [] {
                NrbfBytes b;
                Start(b);
                G::TableRecord(b, 1, 3);
                G::ComparerRecord(b);
                G::EntryArray(b, 1);
                G::FirstEntry(b, -6);
                b.String(7, G::GUID_A).Ref(8);
                G::FirstItem(b, 8);
                b.Ref(7).String(9, "");
                G::FirstItemType(b, -10, 21);
                // The run stands for the last three members, angles, parameters and parameter
                // names, though their types differ. A reader that matched one record to one member
                // would fall out of step with the records after it.
                b.String(11, "Rolls").String(12, "Store A").Ref(13).Nulls256(3);
                b.FloatArray(13, {1, 2, 3});
                b.End();
                return b.data;
            },
            [] {
                SaveData d = Expected();
                Item& item = *d.itemSaveDictionary.Find(G::GUID_A);
                item.SetValues(item.ItemType(), item.ItemName(), item.ItemDescription(), item.ItemPosition(),
                    std::nullopt, nullptr, nullptr);
                return d;
            }},
        {"every entry and item as a full class record",
            [] {
                NrbfBytes b;
                Start(b);
                G::TableRecord(b, 2, 3);
                G::ComparerRecord(b);
                G::EntryArray(b, 2);
                G::FirstEntry(b, -6);
                b.String(7, G::GUID_A).Ref(8);
                // A repeated class can be written briefly by naming an earlier record of it; here
                // the second entry and the second item carry their full class description again.
                G::FirstEntry(b, -9);
                b.String(10, G::GUID_B).Ref(21);
                G::FirstItem(b, 8);
                ItemValues(b);
                G::FirstItem(b, 21);
                // The child refers to text 10, its own key, and to text 7, the parent's key. Its
                // description below reuses the empty text 9 from the first item.
                b.Ref(10).Ref(7);
                G::FirstItemType(b, -22, 0);
                b.String(23, "Block stack").Ref(9).Null().Null().Null().Null();
                ItemArrays(b);
                b.End();
                return b.data;
            },
            [] {
                SaveData d = Expected();
                Item child;
                child.SetIDs(std::string(G::GUID_B), std::string(G::GUID_A));
                child.SetValues(ItemType::BLOQUE, "Block stack", "", std::nullopt, std::nullopt, nullptr, nullptr);
                d.itemSaveDictionary.Add(std::string(G::GUID_B), child);
                return d;
            }},
        {"HashSize 0 with an empty KeyValuePairs",
            [] {
                NrbfBytes b;
                Start(b);
                G::TableRecord(b, 0, 0);
                G::ComparerRecord(b);
                G::EntryArray(b, 0);
                b.End();
                return b.data;
            },
            [] {
                SaveData d = Expected();
                d.itemSaveDictionary = ItemSaveDictionary();
                return d;
            }},
        {"other library names, ids and numbering",
            [] {
                std::string table =
                    Generic("System.Collections.Generic.Dictionary`2", {{"System.String", CORE_LIBRARY}, {"Item", OTHER_LIBRARY}});
                std::string entry = Generic(
                    "System.Collections.Generic.KeyValuePair`2", {{"System.String", CORE_LIBRARY}, {"Item", OTHER_LIBRARY}});
                NrbfBytes b;
                // Root id 100 and library id 7 in place of 1 and 2: the reader has to follow the
                // header and not assume fixed numbers.
                b.Header(100).Library(7, OTHER_LIBRARY);
                ClassRecord(b, 100,"SaveData",
                    {Prim("blockLength", 8), Prim("blocksPerRack", 8), Prim("rackLevels", 8), Prim("rackRows", 8),
                        Prim("mapWidth", 8), Prim("mapHeight", 8), Sys("itemSaveDictionary", table)},
                    7);
                b.I32(1).I32(2).I32(3).I32(4).I32(5).I32(6).Ref(5000);
                ClassRecord(b, 5000, table,
                    {Prim("Version", 8), Sys("Comparer", G::COMPARER_CLASS), Prim("HashSize", 8),
                        Sys("KeyValuePairs", entry + "[]")},
                    0);
                b.I32(1).Ref(77).I32(3).Ref(900000);
                G::ComparerRecord(b, 77);
                b.U8(7).I32(900000).U8(0).I32(1).I32(1).U8(3).Text(entry);
                ClassRecord(b, -123456, entry, {Str("key"), Cls("value", "Item", 7)}, 0);
                b.String(31, G::GUID_A).Ref(-44); // a negative id names a referenced object too
                b.Library(9, "Items, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null");
                // The entry declares its value as `Item` of library 7 while the item itself
                // belongs to library 9, so the difference in library must not matter. Library 9 is
                // defined just above, before the record that uses it.
                ClassRecord(b, -44, "Item",
                    {Str("_itemGUID"), Str("_itemParentGUID"), Cls("_itemType", "ItemType", 9), Str("_itemName"),
                        Str("_itemDescription"), PrimArray("_itemPosition", 11), PrimArray("_itemEulerAngles", 11),
                        PrimArray("_itemParameters", 8), StrArray("_itemParameterNames")},
                    9);
                // Ids as far apart as 2000000000 and, below, -2000000000 rule out a plain array
                // indexed by id.
                b.Ref(31).String(2000000000, "");
                ClassRecord(b, 6, "ItemType", {Prim("value__", 8)}, 9);
                b.I32(21).String(-2000000000, "Rolls").String(12, "Store A");
                b.Ref(13).Ref(14).Ref(15).Ref(16);
                ItemArrays(b);
                b.End();
                return b.data;
            },
            Expected},
        {"members in another order, an unknown member, the kind as a plain integer",
            [] {
                NrbfBytes b;
                b.Header().Library(2, G::APP_LIBRARY);
                ClassRecord(b, 1, "SaveData",
                    {Sys("itemSaveDictionary", G::TABLE_CLASS), Prim("mapHeight", 8), Prim("mapWidth", 8),
                        Prim("rackRows", 8), Prim("rackLevels", 8), Prim("blocksPerRack", 8), Prim("blockLength", 8)},
                    2);
                // The values follow the declared order, so the table comes first and the settings
                // run from mapHeight 6 down to blockLength 1.
                b.Ref(3).I32(6).I32(5).I32(4).I32(3).I32(2).I32(1);
                ClassRecord(b, 3, G::TABLE_CLASS,
                    {Sys("KeyValuePairs", G::ENTRY_ARRAY_CLASS), Prim("HashSize", 8), Sys("Comparer", G::COMPARER_CLASS),
                        Prim("Version", 8)},
                    0);
                b.Ref(5).I32(3).Ref(4).I32(1);
                G::ComparerRecord(b);
                G::EntryArray(b, 1);
                ClassRecord(b, -6, G::ENTRY_CLASS, {Cls("value", "Item", 2), Str("key")}, 0);
                b.Ref(8).String(7, G::GUID_A);
                // `_itemType` is declared as a primitive, so its 21 stands directly among the
                // values with no `ItemType` object around it. `_itemColor` is the unknown member,
                // and the reader must still skip its eight bytes to reach `_itemName`.
                ClassRecord(b, 8, "Item",
                    {Prim("_itemColor", 6), Str("_itemName"), PrimArray("_itemParameters", 8),
                        Prim("_itemType", 8), Str("_itemGUID"), StrArray("_itemParameterNames"),
                        PrimArray("_itemEulerAngles", 11), Str("_itemDescription"), Str("_itemParentGUID"),
                        PrimArray("_itemPosition", 11)},
                    2);
                b.F32(0).F32(0); // a double, as two floats' bytes
                // In declared order: name, parameters, kind, identifier, parameter names, angles,
                // description, parent. The position follows as the tenth value.
                b.String(11, "Rolls").Ref(15).I32(21).Ref(7).Ref(16).Ref(14).String(12, "Store A").String(9, "");
                b.Ref(13);
                ItemArrays(b);
                b.End();
                return b.data;
            },
            Expected},
        {"bytes after the message end",
            [] {
                // Reading ends at the message end record, so the ten bytes added here must neither
                // be parsed nor cause an error.
                std::vector<std::uint8_t> bytes = Canonical();
                for (int i = 0; i < 10; ++i)
                    bytes.push_back(std::uint8_t(0xEE));
                return bytes;
            },
            Expected},
    };
    return cases;
}

} // namespace

TEST(LayoutRecordTolerance, ReadsEveryVariantAsTheSameRecord)
{
    for (const Case& c : Cases()) {
        SaveData read;
        try {
            read = DeserializeSaveData(c.stream());
        } catch (const LayoutRecordError& e) {
            ADD_FAILURE() << c.name << ": " << e.what();
            continue;
        }
        EXPECT_EQ(read, c.expected()) << c.name;
    }
}

TEST(LayoutRecordTolerance, OnePassAndGeneralReadersAgreeOnEveryVariant)
{
    // The one-pass reader takes the canonical form and may decline the
    // others; what it takes it reads as the general reader does.
    SaveData canonical;
    // The loop below lets the one-pass reader decline, so without this check it could decline
    // everything and the test would still pass.
    EXPECT_TRUE(LayoutRecordCodec::ReadSaveDataDirect(Canonical(), canonical));
    EXPECT_EQ(canonical, Expected());
    for (const Case& c : Cases()) {
        std::vector<std::uint8_t> bytes = c.stream();
        // The general reader is given no such way out: each variant must come out right here.
        EXPECT_EQ(LayoutRecordCodec::ReadSaveDataGeneral(bytes), c.expected()) << c.name;
        SaveData direct;
        if (LayoutRecordCodec::ReadSaveDataDirect(bytes, direct)) {
            EXPECT_EQ(direct, c.expected()) << c.name;
        }
    }
}

TEST(LayoutRecordTolerance, OurWriterProducesTheCanonicalForm)
{
    EXPECT_EQ(SerializeSaveData(Expected()), Canonical());
}

TEST(LayoutRecordTolerance, KeysComeFromTheTableEvenWhenTheItemDisagrees)
{
    // Keys compare ordinally and are taken as stored; the item keeps its own identifier.
    NrbfBytes b;
    Start(b);
    G::TableRecord(b, 1, 3);
    G::ComparerRecord(b);
    G::EntryArray(b, 1);
    G::FirstEntry(b, -6);
    b.String(7, "KEY").Ref(8);
    G::FirstItem(b, 8);
    // The item's identifier is text 19, with another value than key 7, so the assertions below can
    // tell which of the two the dictionary uses.
    b.String(19, G::GUID_A).String(9, "");
    G::FirstItemType(b, -10, 21);
    b.Null().Null().Null().Null().Null().Null();
    b.End();
    SaveData read = DeserializeSaveData(b.data);
    ASSERT_EQ(read.itemSaveDictionary.Count(), 1u);
    EXPECT_EQ(read.itemSaveDictionary.begin()->key, "KEY");
    EXPECT_EQ(read.itemSaveDictionary.begin()->value.ItemGUID(), ItemText(std::string(G::GUID_A)));
    EXPECT_EQ(read.itemSaveDictionary.Find("key"), nullptr);
}

TEST(LayoutRecordTolerance, ItemListsInOtherForms)
{
    ItemList golden = DeserializeItemList(G::FiveItemList());
    // The same five items with the free tail as single nulls, the items of
    // the storage array written inline, and another library id.
    std::vector<std::uint8_t> fiveInline;
    {
        std::string list = Generic("System.Collections.Generic.List`1", {{"Item", OTHER_LIBRARY}});
        NrbfBytes b;
        b.Header().Library(3, OTHER_LIBRARY);
        ClassRecord(b, 1, list, {Cls("_items", "Item[]", 3), Prim("_size", 8), Prim("_version", 8)}, 0);
        b.Ref(2).I32(5).I32(5);
        b.U8(7).I32(2).U8(0).I32(1).I32(8).U8(4).Text("Item").I32(3);
        const std::vector<MemberDef> itemMembers = {Str("_itemGUID"), Str("_itemParentGUID"),
            Cls("_itemType", "ItemType", 3), Str("_itemName"), Str("_itemDescription"), PrimArray("_itemPosition", 11),
            PrimArray("_itemEulerAngles", 11), PrimArray("_itemParameters", 8), StrArray("_itemParameterNames")};
        for (int k = 0; k < 5; ++k) {
            // Each item owns a block of ten ids, from 10 to 19 up to 50 to 59, with the kind
            // object's id negated (-13 for the first). Parameter names start at 1000, four per
            // item, so no ids collide.
            std::int32_t id = 10 + 10 * k;
            ClassRecord(b, id, "Item", itemMembers, 3);
            b.String(id + 1, G::LIST_GUIDS[k]);
            // For the last item `id` is 50, and 41 is the identifier text of the item before it
            // (40 + 1), which makes that item its parent.
            if (k == 4)
                b.Ref(41);
            else
                b.String(id + 2, "");
            ClassRecord(b, -(id + 3), "ItemType", {Prim("value__", 8)}, 3);
            b.I32(0).String(id + 4, "Block stack").String(id + 5, "");
            b.FloatArray(id + 6, {2.0f * float(k), 0, 1}).Ref(id + 7).Ref(id + 8).Ref(id + 9);
        }
        // Five items and three nulls fill the eight places declared for the storage array.
        b.Null().Null().Null();
        for (int k = 0; k < 5; ++k) {
            std::int32_t id = 10 + 10 * k;
            // The angles, parameters and parameter names come only now, after the storage array is
            // full, though the items referred to them earlier.
            b.FloatArray(id + 7, {0, 0, 0}).IntArray(id + 8, {2, 3, 1, 0});
            b.StringArray(id + 9, 4).String(1000 + 4 * k, "vesk_levels").String(1001 + 4 * k, "vesk_columns");
            b.String(1002 + 4 * k, "vesk_rows").String(1003 + 4 * k, "vesk_gap");
        }
        b.End();
        fiveInline = b.data;
    }
    EXPECT_EQ(DeserializeItemList(fiveInline), golden);

    // A free tail of more than 255 places, in the 32-bit counted form.
    NrbfBytes b;
    b.Header().Library(2, G::APP_LIBRARY);
    G::ListRecord(b, 1, 300);
    G::ListStorage(b, 512);
    // One item and 511 nulls make 512 places. The short counted form holds its count in one byte,
    // at most 255, so this run needs the 32-bit form.
    b.Ref(4).Nulls(511);
    G::FirstItem(b, 4);
    b.String(5, G::LIST_GUIDS[0]).String(6, "");
    G::FirstItemType(b, -7, 30);
    b.Ref(6).Ref(6).Null().Null().Null().Null();
    b.End();
    ItemList wide = DeserializeItemList(b.data);
    EXPECT_EQ(wide.Count(), 1u);
    EXPECT_EQ(wide.Capacity(), 512);
    EXPECT_EQ(wide.Version(), 300);
    EXPECT_EQ(wide.Items()[0].ItemType(), ItemType::RAMPA);
    // The writer has to give back the same bytes, so capacity, version, the shared empty text and
    // the choice of null form all survive the round trip.
    EXPECT_EQ(SerializeItemList(wide), b.data);
}
