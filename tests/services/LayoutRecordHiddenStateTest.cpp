/*
 * Checks the state that layout tables and lists carry besides their items: bucket count, version
 * and capacity. Some tests drive the containers directly and watch these counters change. Others
 * write a record by hand with chosen counters, read it, and expect the same bytes back or the
 * right values after a further change. Hand-written records are needed because counters such as
 * version 17 with two entries cannot come from two plain insertions.
 */
#include "services/LayoutRecord.h"

#include "tests/services/fixtures/LayoutRecordGolden.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using G = LayoutRecordGolden;

// Only the GUID varies between these items; the rest is filler that the counter tests do not look
// at.
Item Block(const std::string& guid)
{
    Item item;
    item.SetIDs(guid, std::string());
    item.SetValues(ItemType::BLOQUE, "Block stack", "", std::array<float, 3>{0, 0, 0}, std::array<float, 3>{0, 0, 0},
        std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1, 2, 3, 4}),
        std::make_shared<std::vector<ItemText>>(std::vector<ItemText>{"vesk_a", "vesk_b", "vesk_c", "vesk_d"}));
    return item;
}

// A stored table with the given counters and two items, written by hand.
std::vector<std::uint8_t> StoredTable(std::int32_t version, std::int32_t hashSize)
{
    NrbfBytes b;
    b.Header().Library(2, G::APP_LIBRARY);
    G::SaveDataRecord(b, {1, 2, 3, 4, 50, 60});
    G::TableRecord(b, version, hashSize);
    G::ComparerRecord(b);
    G::EntryArray(b, 2);
    G::FirstEntry(b, -6);
    // The entry holds its key as text 7 and points ahead to item 8, whose record follows the entry
    // array. The ids tie the whole record together, so changing one means changing each reference
    // to it.
    b.String(7, G::GUID_A).Ref(8);
    // The second entry reuses the class description of the first, named by -6, and gives only its
    // own values.
    b.ClassWithId(-9, -6).String(10, G::GUID_B).Ref(11);
    G::FirstItem(b, 8);
    b.Ref(7).String(12, "");
    G::FirstItemType(b, -13, 15);
    // After the name come references in the order description, position, rotation, parameters,
    // parameter names. Text 12 is the empty string, shared by parents and descriptions; arrays 15
    // to 18 follow further down.
    b.String(14, "Building").Ref(12).Ref(15).Ref(16).Ref(17).Ref(18);
    b.ClassWithId(11, 8).Ref(10).Ref(12).ClassWithId(-19, -13).I32(23);
    b.String(20, "Worker").Ref(12).Ref(21).Ref(22).Ref(23).Ref(24);
    b.FloatArray(15, {1, 2, 3}).FloatArray(16, {0, 0, 0}).IntArray(17, {40, 20, 8, 1}).StringArray(18, 0);
    b.FloatArray(21, {4, 5, 6}).FloatArray(22, {0, 45, 0}).IntArray(23, {}).StringArray(24, 0);
    b.End();
    return b.data;
}

} // namespace

TEST(LayoutRecordHiddenState, TableGrowsThroughTheStandardPrimes)
{
    // Each size is the next prime in the table's list that is at least twice the one before: 3
    // leads to 7, 7 to 17, 17 to 37.
    const std::vector<std::int32_t> expected = {3, 7, 17, 37, 89, 197, 431, 919, 1931, 4049, 8419, 17519, 36353, 75431,
        156437, 324449};
    ItemSaveDictionary table;
    EXPECT_EQ(table.HashSize(), 0);
    EXPECT_FALSE(table.EverHeldEntry());
    std::vector<std::int32_t> seen;
    Item item;
    // The last insertion, 156438, is the one that finds 156437 buckets full and forces the growth
    // to 324449.
    for (std::int32_t n = 1; n <= 156438; ++n) {
        table.Add(std::to_string(n), item);
        // A size is noted only when it changes. With 3 buckets, entries 1 to 3 fit and entry 4
        // brings 7, so each growth must come at the previous size plus one.
        if (seen.empty() || seen.back() != table.HashSize()) {
            seen.push_back(table.HashSize());
            // It grows only when an insertion finds it full.
            ASSERT_TRUE(seen.size() == 1 || n == seen[seen.size() - 2] + 1) << "grew at " << n;
        }
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(table.Version(), 156438);
}

TEST(LayoutRecordHiddenState, VersionCountsAddsAndRemovalsThatFound)
{
    ItemSaveDictionary table;
    table.Add("a", Block("a"));
    table.Add("b", Block("b"));
    table.Add("c", Block("c"));
    EXPECT_EQ(table.Version(), 3);
    // A duplicate key throws and leaves everything as it was: version, count and the item already
    // stored.
    EXPECT_THROW(table.Add("b", Block("x")), std::invalid_argument);
    EXPECT_EQ(table.Version(), 3);
    EXPECT_EQ(table.Count(), 3u);
    EXPECT_EQ(table.Find("b")->ItemGUID(), ItemText("b"));

    EXPECT_TRUE(table.Remove("b"));
    // The second removal finds nothing and does not count, so the version is 3 additions plus 1
    // removal, 4.
    EXPECT_FALSE(table.Remove("b"));
    EXPECT_EQ(table.Version(), 4);
    // Removing an entry does not shrink the table.
    EXPECT_EQ(table.HashSize(), 3);
    std::vector<std::string> keys;
    for (const auto& e : table)
        keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "c"}));
    EXPECT_FALSE(table.Contains("b"));
    EXPECT_TRUE(table.Contains("c"));
    // One more addition after a removal must be found again, and it brings the version to 5.
    table.Add("d", Block("d"));
    EXPECT_TRUE(table.Contains("d"));
    EXPECT_EQ(table.Version(), 5);
}

TEST(LayoutRecordHiddenState, ReadTableKeepsItsCountersThroughWriteAndChanges)
{
    // Two insertions would give version 2 and 3 buckets. With 17 and 7, the test can tell stored
    // counters from recomputed ones.
    std::vector<std::uint8_t> stored = StoredTable(17, 7);
    SaveData data = DeserializeSaveData(stored);
    EXPECT_EQ(data.itemSaveDictionary.Version(), 17);
    EXPECT_EQ(data.itemSaveDictionary.HashSize(), 7);
    EXPECT_EQ(data.itemSaveDictionary.Count(), 2u);
    EXPECT_EQ(data.itemSaveDictionary.Find(G::GUID_B)->ItemType(), ItemType::OPERARIO);
    EXPECT_EQ(SerializeSaveData(data), stored);

    // A later settings save after one deletion: one more change, same buckets.
    ASSERT_TRUE(data.itemSaveDictionary.Remove(G::GUID_A));
    // The removal raises 17 to 18, and the changed table has to survive another write and read.
    SaveData again = DeserializeSaveData(SerializeSaveData(data));
    EXPECT_EQ(again.itemSaveDictionary.Version(), 18);
    EXPECT_EQ(again.itemSaveDictionary.HashSize(), 7);
    EXPECT_EQ(again.itemSaveDictionary.Count(), 1u);
    EXPECT_EQ(again.itemSaveDictionary.begin()->key, G::GUID_B);
}

TEST(LayoutRecordHiddenState, EmptiedTableStillWritesItsEntryArray)
{
    // After a load, with every item deleted: KeyValuePairs of length 0, the
    // stored HashSize, Version counting the removals.
    SaveData data = DeserializeSaveData(StoredTable(2, 3));
    ASSERT_TRUE(data.itemSaveDictionary.Remove(G::GUID_A));
    ASSERT_TRUE(data.itemSaveDictionary.Remove(G::GUID_B));

    NrbfBytes expected;
    expected.Header().Library(2, G::APP_LIBRARY);
    G::SaveDataRecord(expected, {1, 2, 3, 4, 50, 60});
    // The version is the stored 2 plus two removals, 4; the 3 buckets stay although no entry is
    // left.
    G::TableRecord(expected, 4, 3);
    G::ComparerRecord(expected);
    G::EntryArray(expected, 0);
    expected.End();
    EXPECT_EQ(SerializeSaveData(data), expected.data);

    SaveData read = DeserializeSaveData(expected.data);
    EXPECT_TRUE(read.itemSaveDictionary.Empty());
    // This is what separates an emptied table from one that was never used: both have no entries,
    // but only the emptied one writes an entry array.
    EXPECT_TRUE(read.itemSaveDictionary.EverHeldEntry());
    EXPECT_EQ(read.itemSaveDictionary.HashSize(), 3);
}

TEST(LayoutRecordHiddenState, SavingNoItemsWritesATableThatNeverHeldAnEntry)
{
    SaveData data;
    // These are the settings of the reference record for an empty table, so the bytes can match
    // only if the untouched table is written in its unused form.
    data.blockLength = 12;
    data.blocksPerRack = 10;
    data.rackLevels = 4;
    data.rackRows = 3;
    data.mapWidth = 100;
    data.mapHeight = 80;
    EXPECT_EQ(SerializeSaveData(data), G::EmptyTable());
}

TEST(LayoutRecordHiddenState, TableWithFewerBucketsThanEntriesGrowsAsInsertionsWould)
{
    // Another writer's table claiming one bucket for two entries reads as
    // the two insertions would leave it.
    SaveData data = DeserializeSaveData(StoredTable(2, 1));
    // The second entry finds the single bucket full, and the table grows to 3, the smallest size.
    // The version stays at the stored 2, because this growth is not a change of its own.
    EXPECT_EQ(data.itemSaveDictionary.Count(), 2u);
    EXPECT_EQ(data.itemSaveDictionary.HashSize(), 3);
    EXPECT_EQ(data.itemSaveDictionary.Version(), 2);
}

TEST(LayoutRecordHiddenState, ListCapacityStartsAtFourAndDoubles)
{
    ItemList list;
    EXPECT_EQ(list.Capacity(), 0);
    std::vector<std::pair<int, int>> seen; // count, capacity at each growth
    for (int n = 1; n <= 33; ++n) {
        // The capacity is noted before each addition, so a growth is recorded with the item that
        // caused it: the 5th item no longer fits in 4 and brings 8, the 33rd brings 64.
        int before = list.Capacity();
        list.Add(Block(std::to_string(n)));
        if (list.Capacity() != before)
            seen.emplace_back(n, list.Capacity());
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 4}, {5, 8}, {9, 16}, {17, 32}, {33, 64}}));
    EXPECT_EQ(list.Version(), 33);
}

TEST(LayoutRecordHiddenState, ReadListKeepsCapacityAndCounter)
{
    // Three items in a storage array of 8, counter 11: written back the same.
    NrbfBytes b;
    b.Header().Library(2, G::APP_LIBRARY);
    G::ListRecord(b, 3, 11);
    G::ListStorage(b, 8);
    // Three references and a run of five nulls fill the storage of 8. The nulls are unused room,
    // not items, which is why the count of 3 is stored separately.
    b.Ref(4).Ref(5).Ref(6).Nulls256(5);
    G::FirstItem(b, 4);
    b.String(7, G::LIST_GUIDS[0]).String(8, "");
    G::FirstItemType(b, -9, 21);
    // The four nulls stand for position, rotation, parameters and parameter names, so this record
    // also covers items without any of them.
    b.String(10, "Rolls").Ref(8).Null().Null().Null().Null();
    // The second item shares the name text 10 and the empty text 8 with the first, and writing
    // must produce the same sharing to give equal bytes.
    b.ClassWithId(5, 4).String(11, G::LIST_GUIDS[1]).Ref(8).ClassWithId(-12, -9).I32(21).Ref(10).Ref(8);
    b.Null().Null().Null().Null();
    b.ClassWithId(6, 4).String(13, G::LIST_GUIDS[2]).Ref(8).ClassWithId(-14, -9).I32(22).String(15, "Roll store");
    b.Ref(8).Null().Null().Null().Null();
    b.End();

    ItemList list = DeserializeItemList(b.data);
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_EQ(list.Capacity(), 8);
    EXPECT_EQ(list.Version(), 11);
    EXPECT_FALSE(list.Items()[0].ItemPosition().has_value());
    EXPECT_EQ(list.Items()[0].ItemParameters(), nullptr);
    EXPECT_EQ(list.Items()[2].ItemType(), ItemType::ALMACEN_ROLLOS);
    EXPECT_EQ(SerializeItemList(list), b.data);

    // A fourth item fits in the spare room, so the capacity stays at 8 and only the counter moves,
    // from 11 to 12.
    list.Add(Block("x"));
    EXPECT_EQ(list.Capacity(), 8);
    EXPECT_EQ(list.Version(), 12);
}

TEST(LayoutRecordHiddenState, ArraysStayHeldByReference)
{
    auto parameters = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1, 2, 3, 4});
    auto names = std::make_shared<std::vector<ItemText>>(std::vector<ItemText>{"vesk_a"});
    Item item;
    item.SetValues(ItemType::RAMPA, "", "", std::nullopt, std::nullopt, parameters, names);
    // The pointers are compared, not the contents: an equal copy would pass a comparison by value
    // but miss the later change to the parameter.
    EXPECT_EQ(item.ItemParameters().get(), parameters.get());
    EXPECT_EQ(item.ItemParameterName().get(), names.get());
    // The live item changes its parameter; the record made from it sees it.
    (*parameters)[0] = 9;
    EXPECT_EQ(item.ItemParameters()->at(0), 9);
}
