#pragma once

#include <cstdint>
#include <vector>

// One picture from a camera source: RGBA, 8 bits per channel, rows from the
// top down without padding. `index` counts the source's frames from 0.
struct CameraFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::int64_t index = -1;

    bool empty() const { return width == 0 || height == 0; }
};
