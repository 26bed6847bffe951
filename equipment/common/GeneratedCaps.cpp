/*
 * Brings numbers from parameters and layout settings into a range that parts can be built from.
 * The functions keep no state and return the corrected value, leaving the input alone; only the
 * two Capped forms log a correction.
 */
#include "equipment/common/GeneratedCaps.h"

#include "editor/items/Item_Info.h"
#include "engine/log/Log.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

template <class T>
void LogOutOfRange(const Item_Info& item, std::string_view what, T value, T built)
{
    Log::Warning("Item " + item.ItemGUID() + " (" + item.ItemName() + "): " + std::string(what) + " "
                 + std::to_string(value) + " is out of [0, cap]; built with " + std::to_string(built)
                 + ", the stored value is kept");
}

} // namespace

std::int32_t GeneratedCaps::Capped(std::int32_t value, std::int32_t cap, const Item_Info& item, std::string_view what)
{
    const std::int32_t built = value < 0 ? 0 : (value > cap ? cap : value);
    if (built != value)
        LogOutOfRange(item, what, value, built);
    return built;
}

float GeneratedCaps::Capped(float value, float cap, const Item_Info& item, std::string_view what)
{
    // The negated test sends NaN to 0 along with the negatives, and since NaN equals nothing, the
    // comparison below logs it too.
    const float built = !(value >= 0.0f) ? 0.0f : (value > cap ? cap : value);
    if (!(built == value))
        LogOutOfRange(item, what, value, built);
    return built;
}

std::int32_t GeneratedCaps::WholePart(float value)
{
    if (std::isnan(value))
        return 0;
    // Casting a value outside the 32-bit range is undefined, so the bounds are tested first, in
    // double because float cannot hold the upper limit exactly. 12.9 gives 12, and 3e9 gives
    // 2147483647.
    const double whole = std::trunc(static_cast<double>(value));
    if (whole >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (whole <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(whole);
}

Vector3 GeneratedCaps::NonNegative(const Vector3& scale)
{
    auto fix = [](float v) { return v >= 0.0f ? v : 0.0f; }; // NaN fails the test too
    return Vector3(fix(scale.x), fix(scale.y), fix(scale.z));
}
