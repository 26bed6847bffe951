#include "services/LayoutRecord.h"

#include "tests/services/fixtures/LayoutRecordGolden.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The one-pass reader behind DeserializeSaveData takes the records our
// writer produces; whatever it takes must read as the general reader reads
// it, and whatever it declines is left to the general reader.

namespace {

using G = LayoutRecordGolden;
using Bytes = std::vector<std::uint8_t>;

// A record with every kind of value our writer stores: nulls in each text
// and array member, a GUID that differs from its key, empty and null arrays,
// runs of nulls in the names of both counted forms, texts shared between items.
SaveData Varied()
{
    SaveData d;
    d.blockLength = 7;
    d.blocksPerRack = -3;
    d.mapWidth = 2147483647;
    Item a;
    a.SetIDs(std::string(G::GUID_A), std::string());
    a.SetValues(ItemType::RAMPA, "Ramp", std::nullopt, std::array<float, 3>{1, 2, 3}, std::nullopt,
        std::make_shared<std::vector<std::int32_t>>(), nullptr);
    d.itemSaveDictionary.Add(std::string(G::GUID_A), a);
    Item b;
    b.SetIDs(std::nullopt, std::string(G::GUID_A));
    std::vector<ItemText> names(300);
    names[0] = "vesk_first";
    names[299] = "Ramp";
    b.SetValues(ItemType::BLOQUE, std::nullopt, "Ramp", std::nullopt, std::array<float, 3>{0, 90, 0},
        std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1, -1, 5}),
        std::make_shared<std::vector<ItemText>>(names));
    d.itemSaveDictionary.Add(std::string(G::GUID_B), b);
    Item c;
    c.SetIDs("another-id", std::string(G::GUID_B));
    c.SetValues(ItemType::BLOQUE, "Ramp", "", std::nullopt, std::nullopt, nullptr,
        std::make_shared<std::vector<ItemText>>(std::vector<ItemText>{std::nullopt, std::nullopt, "x", std::nullopt}));
    d.itemSaveDictionary.Add("KEY", c);
    d.itemSaveDictionary.Remove("KEY");
    d.itemSaveDictionary.Add("KEY", c);
    return d;
}

std::vector<std::pair<std::string, Bytes>> Records()
{
    std::vector<std::pair<std::string, Bytes>> records = G::LayoutRecords();
    records.emplace_back("varied", SerializeSaveData(Varied()));
    records.emplace_back("never held an entry", SerializeSaveData(SaveData()));
    return records;
}

// Empty when the two readers agree on `bytes`.
std::string Disagreement(const Bytes& bytes)
{
    SaveData direct;
    if (!LayoutRecordCodec::ReadSaveDataDirect(bytes, direct))
        return {};
    SaveData general;
    try {
        general = LayoutRecordCodec::ReadSaveDataGeneral(bytes);
    } catch (const LayoutRecordError& e) {
        return std::string("the general reader rejects it: ") + e.what();
    }
    // A changed float may be a NaN, which equals nothing: then the stored forms must agree.
    if (direct == general || SerializeSaveData(direct) == SerializeSaveData(general))
        return {};
    return "the readers read different records";
}

} // namespace

TEST(LayoutRecordDirectRead, TakesWhatOurWriterWrites)
{
    for (const auto& [name, bytes] : Records()) {
        SaveData direct;
        ASSERT_TRUE(LayoutRecordCodec::ReadSaveDataDirect(bytes, direct)) << name;
        EXPECT_EQ(direct, LayoutRecordCodec::ReadSaveDataGeneral(bytes)) << name;
        EXPECT_EQ(SerializeSaveData(direct), bytes) << name;
    }
    EXPECT_EQ(DeserializeSaveData(SerializeSaveData(Varied())), Varied());
}

TEST(LayoutRecordDirectRead, AgreesWithTheGeneralReaderOnEveryChangedByte)
{
    for (const auto& [name, bytes] : Records()) {
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            std::uint8_t was = bytes[at];
            for (std::uint8_t to : {std::uint8_t(0x00), std::uint8_t(0x01), std::uint8_t(0x06), std::uint8_t(0x09),
                     std::uint8_t(0x0A), std::uint8_t(0x0D), std::uint8_t(0x7F), std::uint8_t(0x80), std::uint8_t(0xFF),
                     std::uint8_t(was + 1), std::uint8_t(was - 1), std::uint8_t(was ^ 0x80)}) {
                if (to == was)
                    continue;
                Bytes changed = bytes;
                changed[at] = to;
                std::string outcome = Disagreement(changed);
                EXPECT_EQ(outcome, "") << name << ", byte " << at << " set to " << int(to);
            }
        }
    }
}

TEST(LayoutRecordDirectRead, DeclinesEveryTruncation)
{
    for (const auto& [name, bytes] : Records()) {
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            SaveData out;
            EXPECT_FALSE(LayoutRecordCodec::ReadSaveDataDirect(Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(n)), out))
                << name << " cut to " << n;
        }
    }
}
