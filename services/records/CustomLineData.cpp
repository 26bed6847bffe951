/*
 * Decodes a custom line's stored items, prints the line and compares lines by id.
 */
#include "services/records/CustomLineData.h"

#include <functional>

// Decoding finishes before the assignment starts, so a throw cannot leave Items half filled.
void CustomLineData::SetItemsData(std::span<const std::uint8_t> bytes) { Items = DeserializeItemList(bytes); }

std::string CustomLineData::ToString() const
{
    return "[CustomLineData: Id=" + id + ", Name=" + name + ", Remote=" + (remote ? "true" : "false")
        + ", Items=" + std::to_string(Items.Count()) + "]";
}

bool CustomLineComparer::Equals(const CustomLineData* a, const CustomLineData* b)
{
    // Also covers two null pointers.
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return a->id == b->id;
}

// Lines that compare equal get the same hash, as unordered containers require.
std::size_t CustomLineComparer::GetHashCode(const CustomLineData* line)
{
    return line ? std::hash<std::string>{}(line->id) : 0;
}
