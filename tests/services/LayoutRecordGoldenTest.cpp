/*
 * Compares the record writer and reader with stored reference bytes. Small builder functions make
 * the same layouts in memory; the tests serialize them and expect the reference bytes, then read
 * those bytes and expect the built values. Counters that are not layout content, such as the
 * table's version and bucket count and the list's capacity, are checked as well, since they come
 * back from the record. One test spells out the start of a record by hand, so that part is checked
 * without the stored fixtures.
 */
#include "services/LayoutRecord.h"

#include "tests/services/fixtures/LayoutRecordGolden.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using G = LayoutRecordGolden;

// Builds an item with every member set: an empty parent or description is stored as empty text,
// not as null, and an empty vector as an array of length 0. Null members therefore occur only
// inside the names.
Item MakeItem(std::string_view guid, std::string_view parent, ItemType type, ItemText name, ItemText description,
    std::array<float, 3> position, std::array<float, 3> euler, std::vector<std::int32_t> parameters,
    std::vector<ItemText> names)
{
    Item item;
    item.SetIDs(std::string(guid), std::string(parent));
    item.SetValues(type, std::move(name), std::move(description), position, euler,
        std::make_shared<std::vector<std::int32_t>>(std::move(parameters)),
        std::make_shared<std::vector<ItemText>>(std::move(names)));
    return item;
}

// All six values have the same type, so a swapped pair compiles and shows up only as differing
// bytes. The order is block length, blocks per rack, rack levels, rack rows, map width, map
// height.
SaveData Settings(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t w, std::int32_t h)
{
    SaveData data;
    data.blockLength = a;
    data.blocksPerRack = b;
    data.rackLevels = c;
    data.rackRows = d;
    data.mapWidth = w;
    data.mapHeight = h;
    return data;
}

SaveData EmptyTableData()
{
    // Nothing is ever added, so the table keeps its initial state with 0 buckets and version 0.
    return Settings(12, 10, 4, 3, 100, 80);
}

// The coordinates, such as 1.5 and -2.25, have exact binary forms, so comparing them with == is
// sound.
SaveData OneItemData()
{
    SaveData data = Settings(12, 10, 4, 3, 200, 150);
    data.itemSaveDictionary.Add(std::string(G::GUID_A),
        MakeItem(G::GUID_A, "", ItemType::RACK, "Rack", "Block rack", {1.5f, 0.0f, -2.25f}, {0.0f, 90.0f, 0.0f},
            {4, 3, 2, 1}, {"vesk_blocksPerRack", "vesk_rackLevels", "vesk_rackRows", "vesk_blockLength"}));
    return data;
}

// The parent is added before the child, and that order is part of the expected bytes. The child
// also brings in an empty parameter array and two nulls in a row between its names.
SaveData ParentAndChildData()
{
    SaveData data = Settings(8, 6, 5, 2, 400, 300);
    data.itemSaveDictionary.Add(std::string(G::GUID_A),
        MakeItem(G::GUID_A, "", ItemType::GRUA_COLGADA, "Crane hall", "", {10.0f, 0.0f, 20.0f}, {0.0f, 0.0f, 0.0f},
            {30, 12, 8, 2}, {"vesk_hallLength", "vesk_hallWidth", "vesk_hallHeight", "vesk_cranes"}));
    data.itemSaveDictionary.Add(std::string(G::GUID_B),
        MakeItem(G::GUID_B, G::GUID_A, ItemType::BLOQUE, "Block stack", "", {12.5f, 0.0f, 21.0f},
            {0.0f, 180.0f, 0.0f}, {}, {"vesk_hallLength", std::nullopt, std::nullopt, "vesk_levels"}));
    return data;
}

ItemList FiveItemListData()
{
    ItemList list;
    // Only the last item has a parent, namely the fourth: k = 4 takes LIST_GUIDS[3]. The x
    // positions run 0, 2, 4, 6, 8.
    for (int k = 0; k < 5; ++k)
        list.Add(MakeItem(G::LIST_GUIDS[k], k == 4 ? G::LIST_GUIDS[3] : "", ItemType::BLOQUE, "Block stack", "",
            {2.0f * float(k), 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, {2, 3, 1, 0},
            {"vesk_levels", "vesk_columns", "vesk_rows", "vesk_gap"}));
    return list;
}

// Where two byte strings first differ, for a readable failure.
std::string FirstDifference(const std::vector<std::uint8_t>& actual, const std::vector<std::uint8_t>& expected)
{
    // Only the common length is compared, so the loop stays inside both vectors.
    std::size_t n = std::min(actual.size(), expected.size());
    for (std::size_t i = 0; i < n; ++i)
        if (actual[i] != expected[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "first difference at byte %zu: %02x instead of %02x", i, actual[i],
                expected[i]);
            return text;
        }
    // Without a differing byte in the common part, one string is the beginning of the other, and
    // the two sizes tell them apart.
    return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size());
}

// Holds functions instead of finished values, so each test builds its own record and bytes.
struct LayoutCase {
    const char* name;
    SaveData (*record)();
    std::vector<std::uint8_t> (*golden)();
};

const LayoutCase LAYOUT_CASES[] = {
    {"empty table", EmptyTableData, G::EmptyTable},
    {"one item", OneItemData, G::OneItem},
    {"item with a parent", ParentAndChildData, G::ParentAndChild},
};

// Reads two digits per byte and skips spaces, so spacing is free between bytes but must not split
// one: "0C 02" gives 12 and 2. A pair that does not start with a hex digit makes std::stoi throw.
std::vector<std::uint8_t> Hex(std::string_view hex)
{
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(std::uint8_t(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
        i += 2;
    }
    return out;
}

// Appends the characters alone, without a length or terminator; the caller writes the length byte
// in front.
std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a, std::string_view text)
{
    a.insert(a.end(), text.begin(), text.end());
    return a;
}

std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(LayoutRecordGolden, WritesEachLayoutByteForByte)
{
    for (const auto& c : LAYOUT_CASES) {
        std::vector<std::uint8_t> written = SerializeSaveData(c.record());
        std::vector<std::uint8_t> golden = c.golden();
        EXPECT_EQ(written, golden) << c.name << ": " << FirstDifference(written, golden);
    }
}

TEST(LayoutRecordGolden, ReadsEachLayoutWithItsHiddenState)
{
    for (const auto& c : LAYOUT_CASES) {
        std::vector<std::uint8_t> golden = c.golden();
        SaveData read = DeserializeSaveData(golden);
        SaveData expected = c.record();
        EXPECT_EQ(read, expected) << c.name;
        // The counters are compared by themselves, so the test does not depend on whether == on
        // the records takes them into account.
        EXPECT_EQ(read.itemSaveDictionary.Version(), expected.itemSaveDictionary.Version()) << c.name;
        EXPECT_EQ(read.itemSaveDictionary.HashSize(), expected.itemSaveDictionary.HashSize()) << c.name;
        // Read and written again, the record is the same bytes.
        EXPECT_EQ(SerializeSaveData(read), golden) << c.name;
    }
}

TEST(LayoutRecordGolden, StoredTablesCarryTheirCountersAndItemOrder)
{
    SaveData empty = DeserializeSaveData(G::EmptyTable());
    EXPECT_EQ(empty.itemSaveDictionary.HashSize(), 0);
    EXPECT_EQ(empty.itemSaveDictionary.Version(), 0);
    EXPECT_FALSE(empty.itemSaveDictionary.EverHeldEntry());

    SaveData one = DeserializeSaveData(G::OneItem());
    // The first insertion takes the table from 0 buckets to 3 and the version from 0 to 1.
    EXPECT_EQ(one.itemSaveDictionary.HashSize(), 3);
    EXPECT_EQ(one.itemSaveDictionary.Version(), 1);
    ASSERT_EQ(one.itemSaveDictionary.Count(), 1u);
    const Item& rack = one.itemSaveDictionary.begin()->value;
    EXPECT_EQ(rack.ItemType(), ItemType::RACK);
    // ItemText tells empty text from null, and a missing parent must come back as empty text here.
    EXPECT_EQ(rack.ItemParentGUID(), ItemText(""));
    EXPECT_EQ(*rack.ItemPosition(), (std::array<float, 3>{1.5f, 0.0f, -2.25f}));

    SaveData two = DeserializeSaveData(G::ParentAndChild());
    std::vector<std::string> keys;
    for (const auto& entry : two.itemSaveDictionary)
        keys.push_back(entry.key);
    // Iteration must give the entries in stored order, parent first, whatever their keys hash to.
    EXPECT_EQ(keys, (std::vector<std::string>{std::string(G::GUID_A), std::string(G::GUID_B)}));
    const Item* child = two.itemSaveDictionary.Find(G::GUID_B);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->ItemParentGUID(), ItemText(std::string(G::GUID_A)));
    EXPECT_EQ(*child->ItemParameterName(),
        (std::vector<ItemText>{"vesk_hallLength", std::nullopt, std::nullopt, "vesk_levels"}));
    // The array must exist with length 0; a null pointer would be a different record.
    EXPECT_TRUE(child->ItemParameters()->empty());
}

TEST(LayoutRecordGolden, EveryLayoutStartsWithTheListedBytes)
{
    // Each text has its length in front: 0B for the 11 characters of "blockLength", 12 for the 18
    // of "itemSaveDictionary". From 128 on the length takes two bytes with seven bits each, low
    // part first: D1 01 is 0x51 + 1 * 128 = 209. Integers are little-endian, so C8000000 is 200.
    // The 07000000 after the class name counts its members, the six settings and the table.
    std::vector<std::uint8_t> start =
        Hex("00 01000000 FFFFFFFF 01000000 00000000"                  // stream header
            "0C 02000000") +                                        // library record
        Hex("43") + G::APP_LIBRARY +                                  // its name, 67 bytes
        Hex("05 01000000 08") + std::string_view("SaveData") + Hex("07000000") + Hex("0B") +
        std::string_view("blockLength") + Hex("0D") + std::string_view("blocksPerRack") + Hex("0A") +
        std::string_view("rackLevels") + Hex("08") + std::string_view("rackRows") + Hex("08") +
        std::string_view("mapWidth") + Hex("09") + std::string_view("mapHeight") + Hex("12") +
        std::string_view("itemSaveDictionary") + Hex("00 00 00 00 00 00 03  08 08 08 08 08 08") +
        Hex("D101") + G::TABLE_CLASS +                                // the table's class name, 209 bytes
        Hex("02000000") +
        Hex("0C000000 0A000000 04000000 03000000 C8000000 96000000") + // the six settings
        Hex("09 03000000");
    // The lengths 43 and D101 above are typed by hand, so they are first checked against the texts
    // they announce.
    ASSERT_EQ(G::APP_LIBRARY.size(), 0x43u);
    ASSERT_EQ(G::TABLE_CLASS.size(), 209u);

    for (SaveData (*make)() : {OneItemData, ParentAndChildData}) {
        SaveData data = make();
        // The settings belong to the compared start, so both records get the values written there:
        // 12, 10, 4, 3, 200, 150.
        data.blockLength = 12;
        data.blocksPerRack = 10;
        data.rackLevels = 4;
        data.rackRows = 3;
        data.mapWidth = 200;
        data.mapHeight = 150;
        std::vector<std::uint8_t> written = SerializeSaveData(data);
        // Guards the range below, which would run past the end of a shorter record.
        ASSERT_GE(written.size(), start.size());
        EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.begin() + std::ptrdiff_t(start.size())), start);
    }
}

TEST(LayoutRecordGolden, WritesAndReadsTheFiveItemCustomLine)
{
    ItemList list = FiveItemListData();
    // The first item gives room for 4 and the fifth doubles it to 8; each of the five additions
    // raises the version by one.
    EXPECT_EQ(list.Capacity(), 8);
    EXPECT_EQ(list.Version(), 5);
    std::vector<std::uint8_t> golden = G::FiveItemList();
    std::vector<std::uint8_t> written = SerializeItemList(list);
    EXPECT_EQ(written, golden) << FirstDifference(written, golden);

    ItemList read = DeserializeItemList(golden);
    EXPECT_EQ(read, list);
    EXPECT_EQ(read.Capacity(), 8);
    EXPECT_EQ(read.Version(), 5);
    EXPECT_EQ(read.Items()[4].ItemParentGUID(), ItemText(std::string(G::LIST_GUIDS[3])));
    EXPECT_EQ(SerializeItemList(read), golden);
}

TEST(LayoutRecordGolden, AListThatNeverHeldAnItemHasNoStorage)
{
    // A list that was never filled has its own stored form, and reading it must not invent a
    // capacity of 4.
    EXPECT_EQ(SerializeItemList(ItemList{}), G::EmptyList());
    ItemList read = DeserializeItemList(G::EmptyList());
    EXPECT_TRUE(read.Empty());
    EXPECT_EQ(read.Capacity(), 0);
    EXPECT_EQ(read.Version(), 0);
}
