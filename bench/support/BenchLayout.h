#pragma once

// The layout records the benchmarks open, save and send.

#include "services/LayoutRecord.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The n-th item's id.
inline std::string BenchGuid(int n)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "00000000-0000-4000-8000-%012d", n);
    return buffer;
}

// `count` items 3 m apart, a hundred a row, on a 300 x 300 map of 12 m blocks,
// 4 a rack, 3 levels and 10 rows: `fill(i, item, x, z)` makes the i-th at
// (x, 0, z), which is stored under BenchGuid(i).
template <class Fill>
SaveData GridLayout(int count, Fill fill)
{
    SaveData d;
    d.blockLength = 12;
    d.blocksPerRack = 4;
    d.rackLevels = 3;
    d.rackRows = 10;
    d.mapWidth = d.mapHeight = 300;
    for (int i = 0; i < count; ++i) {
        Item item;
        const float x = static_cast<float>(i % 100) * 3.0f - 148.5f, z = static_cast<float>(i / 100) * 3.0f - 148.5f;
        fill(i, item, x, z);
        d.itemSaveDictionary.Add(BenchGuid(i), std::move(item));
    }
    return d;
}

// `count` stand-in boxes (kind MODEL1, parameters 1, 0, 0, 0, turned 90
// degrees) on that grid.
inline SaveData StandInGrid(int count)
{
    return GridLayout(count, [](int i, Item& item, float x, float z) {
        item.SetIDs(BenchGuid(i), std::string());
        item.SetValues(ItemType::MODEL1, ItemText("item"), ItemText(""), std::array<float, 3>{x, 0.0f, z},
                       std::array<float, 3>{0.0f, 90.0f, 0.0f},
                       std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1, 0, 0, 0}),
                       std::make_shared<std::vector<ItemText>>());
    });
}

// A layout record of about 2.4 MB: racks of the block store in a line, added
// a hundred at a time until the record is that large.
inline std::vector<std::uint8_t> LargeRackRecord()
{
    SaveData layout;
    layout.blockLength = 60;
    layout.mapWidth = 2000;
    layout.mapHeight = 2000;
    std::vector<std::uint8_t> bytes;
    for (int i = 0; bytes.size() < 2'400'000;) {
        for (int k = 0; k < 100; ++k, ++i) {
            char guid[40];
            std::snprintf(guid, sizeof guid, "%08x-0000-4000-8000-%012x", i, i);
            Item item;
            item.SetIDs(std::string(guid), std::string());
            item.SetValues(ItemType::RACK, std::string("Rack ") + guid, std::string("Rack of the block store"),
                std::array<float, 3> {1.0f * i, 0, 2}, std::array<float, 3> {0, 90, 0},
                std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t> {4, 5, 2, 60}),
                std::make_shared<std::vector<ItemText>>(std::vector<ItemText> {
                    "vesk_parameterStacks", "vesk_parameterLevels", "vesk_parameterRows", "vesk_parameterLength"}));
            layout.itemSaveDictionary.Add(guid, item);
        }
        bytes = SerializeSaveData(layout);
    }
    return bytes;
}
