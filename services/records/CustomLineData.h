#pragma once

#include "services/LayoutRecord.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// A custom line: a reusable group of items, a row of table "custom_lines"
// (columns Name, Id, Remote, ItemsData). Local and server copies of a line
// are the same line when their `id` is the same (CustomLineComparer).
struct CustomLineData {
    std::string id;      // a GUID: the line's identity everywhere
    std::string name;
    bool remote = false; // the line exists on the server too
    ItemList Items;      // in world poses

    // The ItemsData property, which can only be written: decodes `bytes` as
    // the stored custom-line item list into Items. Throws LayoutRecordError
    // for bytes that are empty, damaged or not an item list; Items is left
    // as it was then.
    void SetItemsData(std::span<const std::uint8_t> bytes);

    std::string ToString() const;
};

// Whether two custom lines are the same line: both absent, the same record,
// or both present with the same `id` (names and items are not compared). The
// hash is taken from the id alone, 0 for an absent line.
struct CustomLineComparer {
    static bool Equals(const CustomLineData* a, const CustomLineData* b);
    static std::size_t GetHashCode(const CustomLineData* line);

    bool operator()(const CustomLineData* a, const CustomLineData* b) const { return Equals(a, b); }
    std::size_t operator()(const CustomLineData* line) const { return GetHashCode(line); }
};
