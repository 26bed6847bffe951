#pragma once

#include "services/layout/SaveData.h"

// The racks the tests lay out (12 m blocks, 4 to a rack, 3 levels, 10 rows)
// on a map of `width` x `depth` metres, with no items.
inline SaveData SampleLayout(int width, int depth)
{
    SaveData d;
    d.blockLength = 12;
    d.blocksPerRack = 4;
    d.rackLevels = 3;
    d.rackRows = 10;
    d.mapWidth = width;
    d.mapHeight = depth;
    return d;
}
