#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <string_view>

class Item_Info;

// The largest values equipment builds from (the caps table of the README).
// A stored parameter or a layout setting can hold any 32-bit value, and one
// downloaded length of 2^31 would make billions of parts; so a value above
// its cap is built at the cap, and a negative one at 0. Either is written to
// the log with the item's identifier; the stored value is left as it is.
class GeneratedCaps {
public:
    // Lengths in metres: the largest side of a map.
    static constexpr std::int32_t kLengthMetres = 2000;
    // Block lengths in metres: the largest block length the layout settings
    // accept (also when a layout record's settings exceed it).
    static constexpr std::int32_t kBlockLength = 200;
    // Rack levels a lift serves: far above any hall's height.
    static constexpr std::int32_t kLevels = 20;

    // `value` within [0, cap]; a value outside is logged naming `item` and
    // `what`, and the nearer bound returned.
    static std::int32_t Capped(std::int32_t value, std::int32_t cap, const Item_Info& item, std::string_view what);
    // The same for a float value; NaN counts as 0.
    static float Capped(float value, float cap, const Item_Info& item, std::string_view what);

    // The whole part of a float setting, truncated toward zero, saturated to
    // the 32-bit range; NaN gives 0.
    static std::int32_t WholePart(float value);
    // `scale` with every negative or NaN component made 0.
    static Vector3 NonNegative(const Vector3& scale);
};
