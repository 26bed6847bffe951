#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A row of table "custom_lines" as it is stored: the item list is kept as
// its bytes and never decoded, so a line whose items cannot be read is still
// carried whole (the upgrade moves rows from file to file this way; readers
// of CustomLineData skip such a line as before).
struct StoredCustomLine {
    std::string name;
    std::string id;
    bool remote = false;
    std::optional<std::vector<std::uint8_t>> itemsData; // none: NULL
};
