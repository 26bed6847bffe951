#pragma once

#include "engine/math/Math.h"
#include "services/ItemType.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What the catalogue knows of each equipment kind, by ItemType number: the
// kind's default name, the size of the box it takes in the catalogue (and
// the stand-in box of a kind whose model is not built yet), and its
// parameter-name keys with their defaults.
struct ItemCatalogueEntry {
    ::ItemType type;
    std::string defaultName;
    Vector3 size;                          // metres: x across, y up, z along
    std::vector<std::string> parameterKeys; // localization keys, "vesk_..."
    std::vector<std::int32_t> parameterDefaults;
    bool printOnly = false;                // exists only in the print mode, never stored
};

class ItemCatalogue {
public:
    static constexpr int kKindCount = 39;
    static const std::array<ItemCatalogueEntry, kKindCount>& Entries();
    static const ItemCatalogueEntry& Get(int itemType) { return Entries().at(static_cast<std::size_t>(itemType)); }
    // True for 0..38.
    static bool IsKnown(std::int32_t itemType) { return itemType >= 0 && itemType < kKindCount; }
};
