/*
 * Aligns placed items to the map's grid and their yaw to steps of 15 degrees, by pure calculation
 * without state.
 */
#include "editor/PlacementMath.h"

#include <cmath>

namespace {

// Nearest whole number, an exact half going to the even neighbour.
float RoundHalfEven(float v)
{
    const float lower = std::floor(v);
    const float diff = v - lower;
    if (diff < 0.5f)
        return lower;
    if (diff > 0.5f)
        return lower + 1.0f;
    // 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

bool Odd(float v) { return std::fmod(v, 2.0f) != 0.0f; }

} // namespace

namespace PlacementMath {

// An axis shifts by half a cell when map and box differ in parity: a box 1 wide on a map 10 wide
// turns x = 3.7 into 3.5. Groups keep whole coordinates, and y is untouched.
Vector3 SnapPosition(const Vector3& p, float mapWidth, float mapHeight, const Vector3& boxSize, bool group)
{
    Vector3 q(std::floor(p.x), p.y, std::floor(p.z));
    if (!group) {
        if (Odd(mapWidth) != Odd(std::ceil(boxSize.x)))
            q.x += 0.5f;
        if (Odd(mapHeight) != Odd(std::ceil(boxSize.z)))
            q.z += 0.5f;
    }
    return q;
}

// Steps towards zero, not to the nearest multiple: 59 gives 45 and -20 gives -15. Rounding first
// lets 59.6 count as 60.
float SquaredYaw(float yaw)
{
    const float whole = RoundHalfEven(yaw);
    const float remainder = std::fmod(whole, 15.0f);
    return RoundHalfEven(yaw - remainder) + 0.0f; // + 0 turns -0 into 0
}

} // namespace PlacementMath
