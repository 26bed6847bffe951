#pragma once

#include "services/layout/ItemSaveDictionary.h"

#include <cstdint>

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
