#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Item_Info;

// The memories of the follow-the-layout rule, kept by the model between
// rebuilds (all 0 for a new model and for a fresh copy of an item model).
struct FollowMemory {
    int _oldParam = 0;          // the block-length parameter after the last rebuild
    int _oldBlockLength = 0;    // the layout block length's whole part then
    int _oldBlockLevel = 0;     // the levels parameter after the last rebuild
    int _generalBlockLevel = 0; // the layout rack levels' whole part then
};

// The follow-the-layout rule: a block-length parameter (and a levels
// parameter) that equalled the layout's value at the last rebuild follows
// later changes of the layout; one the user set to another value keeps it;
// a new item (parameter 0) takes the layout's value. A loaded item keeps its
// stored value at its first rebuild, because the memories are still 0.
// The rule writes into `parameters`, the item's own array, which is what the
// edit panel shows and the next save stores: callers pass the array itself.
class FollowRule {
public:
    // The working values of one rebuild. The block length is capped (see
    // GeneratedCaps), the written parameter is not.
    struct Working {
        float blockLength = 0.0f; // L when following, else the parameter
        int levels = 0;           // Ri when following, else the parameter
    };

    // The block-length form, over parameters[lengthIndex]. L is the layout
    // block length; a kind whose working length is an integer truncates it.
    static float BlockLength(std::vector<std::int32_t>& parameters, std::size_t lengthIndex, float L,
                             FollowMemory& memory, const Item_Info& item);

    // The form with a levels parameter at parameters[levelsIndex]; R is the
    // layout rack levels. There is no zero test on the levels.
    static Working BlockLengthAndLevels(std::vector<std::int32_t>& parameters, std::size_t lengthIndex,
                                        std::size_t levelsIndex, float L, float R, FollowMemory& memory,
                                        const Item_Info& item);
};
