/*
 * Decides at each rebuild whether an item's block length and rack levels come from the layout or
 * from its own parameters. The choice rests on FollowMemory, which both forms read first and
 * overwrite last, so one memory has to stay with one item between rebuilds.
 */
#include "equipment/common/FollowRule.h"

#include "equipment/common/GeneratedCaps.h"

namespace {

float CappedBlockLength(float value, const Item_Info& item)
{
    // The cast selects the float overload; an integer cap beside a float value would be ambiguous.
    return GeneratedCaps::Capped(value, static_cast<float>(GeneratedCaps::kBlockLength), item, "block length");
}

} // namespace

float FollowRule::BlockLength(std::vector<std::int32_t>& parameters, std::size_t lengthIndex, float L,
                              FollowMemory& memory, const Item_Info& item)
{
    const std::int32_t Li = GeneratedCaps::WholePart(L);
    std::int32_t& p = parameters.at(lengthIndex);
    float working;
    // With L at 12.5 a new item stores 12 but works with 12.5. When L becomes 15, the 12 matches
    // both memories and turns into 15; a user's 20 matches neither and stays.
    if (p == 0 || (p == memory._oldParam && p == memory._oldBlockLength)) {
        p = Li;
        working = L;
    } else {
        working = static_cast<float>(p);
    }
    memory._oldParam = p;
    memory._oldBlockLength = Li;
    return CappedBlockLength(working, item);
}

FollowRule::Working FollowRule::BlockLengthAndLevels(std::vector<std::int32_t>& parameters, std::size_t lengthIndex,
                                                     std::size_t levelsIndex, float L, float R,
                                                     FollowMemory& memory, const Item_Info& item)
{
    const std::int32_t Li = GeneratedCaps::WholePart(L);
    const std::int32_t Ri = GeneratedCaps::WholePart(R);
    std::int32_t& p = parameters.at(lengthIndex);
    std::int32_t& q = parameters.at(levelsIndex);
    Working working;
    // A zero length hands the levels over to the layout as well, even if q holds a number of its
    // own.
    if (p == 0) {
        p = Li;
        q = Ri;
        working = {L, Ri};
    } else {
        if (p == memory._oldParam && p == memory._oldBlockLength) {
            p = Li;
            working.blockLength = L;
        } else {
            working.blockLength = static_cast<float>(p);
        }
        if (q == memory._oldBlockLevel && q == memory._generalBlockLevel)
            q = Ri;
        working.levels = q;
    }
    memory._oldParam = p;
    memory._oldBlockLevel = q;
    memory._oldBlockLength = Li;
    memory._generalBlockLevel = Ri;
    working.blockLength = CappedBlockLength(working.blockLength, item);
    return working;
}
