/*
 * Pins down how parameter-name arrays are encoded when items are serialized. One test builds the
 * expected record stream by hand and compares it byte for byte; the other saves sixty items and
 * searches the raw bytes for repeated texts. Both also decode the result, so sharing a text must
 * not change what is read back.
 */
#include "services/LayoutRecord.h"

#include "tests/services/fixtures/LayoutRecordGolden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The writer remembers the last few parameter-name arrays it wrote and refers
// to their texts again for an equal array; the stream must be the one the
// text-by-text path writes.

namespace {

using G = LayoutRecordGolden;

Item WithNames(std::string_view guid, std::vector<ItemText> names)
{
    Item item;
    item.SetIDs(std::string(guid), std::string());
    // The vector is a copy of the caller's and moves into a new shared_ptr, so items with the same
    // names hold equal but separate arrays. Reuse therefore has to come from comparing contents,
    // not pointers.
    item.SetValues(ItemType::BLOQUE, std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr,
        std::make_shared<std::vector<ItemText>>(std::move(names)));
    return item;
}

std::size_t Occurrences(const std::vector<std::uint8_t>& bytes, std::string_view text)
{
    std::size_t n = 0;
    auto at = bytes.begin();
    while ((at = std::search(at, bytes.end(), text.begin(), text.end())) != bytes.end()) {
        ++n;
        ++at;
    }
    return n;
}

} // namespace

TEST(LayoutRecordWriter, AnEqualNameArrayRefersToTheTextsWrittenBefore)
{
    ItemList list;
    list.Add(WithNames(G::LIST_GUIDS[0], {"vesk_a", std::nullopt, "vesk_b"}));
    list.Add(WithNames(G::LIST_GUIDS[1], {"vesk_a", std::nullopt, "vesk_b"}));
    list.Add(WithNames(G::LIST_GUIDS[2], {"vesk_b", "vesk_c", std::nullopt, std::nullopt}));

    NrbfBytes b;
    b.Header().Library(2, G::APP_LIBRARY);
    G::ListRecord(b, 3, 3);
    G::ListStorage(b, 4);
    b.Ref(4).Ref(5).Ref(6).Null();
    G::FirstItem(b, 4);
    b.String(7, G::LIST_GUIDS[0]).String(8, "");
    G::FirstItemType(b, -9, 0);
    b.Null().Null().Null().Null().Null().Ref(10);
    b.ClassWithId(5, 4).String(11, G::LIST_GUIDS[1]).Ref(8).ClassWithId(-12, -9).I32(0);
    b.Null().Null().Null().Null().Null().Ref(13);
    b.ClassWithId(6, 4).String(14, G::LIST_GUIDS[2]).Ref(8).ClassWithId(-15, -9).I32(0);
    b.Null().Null().Null().Null().Null().Ref(16);
    // The arrays follow all three items, which pointed ahead to ids 10, 13 and 16.
    b.StringArray(10, 3).String(17, "vesk_a").Null().String(18, "vesk_b");
    // The equal array keeps its own id and record; its texts are back references to 17 and 18.
    b.StringArray(13, 3).Ref(17).Null().Ref(18);
    // A different array still reuses "vesk_b" as 18, and its two trailing nulls become one run of
    // length 2.
    b.StringArray(16, 4).Ref(18).String(19, "vesk_c").Nulls256(2);
    b.End();

    EXPECT_EQ(SerializeItemList(list), b.data);
    EXPECT_EQ(DeserializeItemList(b.data), list);
}

TEST(LayoutRecordWriter, NameArraysOfManyKindsStoreEachTextOnce)
{
    // More kinds than the writer remembers, in turn, so arrays are both
    // found again and forgotten; one is too long to be remembered.
    std::vector<std::vector<ItemText>> kinds;
    for (int k = 0; k < 6; ++k)
        kinds.push_back({"vesk_kind" + std::to_string(k), std::nullopt, "vesk_shared"});
    kinds.push_back(std::vector<ItemText>(20, std::string("vesk_long")));
    kinds.back()[3] = std::nullopt;
    SaveData d;
    for (int i = 0; i < 60; ++i) {
        std::string key = "item-" + std::to_string(i);
        // With seven kinds, items 0 to 5 take kinds 0, 0, 0, 1, 1, 0: neighbours repeat a kind,
        // every third item returns to kind 0, and the rest cycle.
        std::size_t kind = i % 3 == 2 ? 0 : std::size_t(i / 3) % kinds.size();
        d.itemSaveDictionary.Add(key, WithNames(key, kinds[kind]));
    }
    std::vector<std::uint8_t> bytes = SerializeSaveData(d);
    EXPECT_EQ(DeserializeSaveData(bytes), d);
    EXPECT_EQ(LayoutRecordCodec::ReadSaveDataGeneral(bytes), d);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(Occurrences(bytes, "vesk_kind" + std::to_string(k)), 1u) << k;
    EXPECT_EQ(Occurrences(bytes, "vesk_shared"), 1u);
    EXPECT_EQ(Occurrences(bytes, "vesk_long"), 1u);
}
