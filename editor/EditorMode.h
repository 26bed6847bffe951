#pragma once

#include <cstdint>

// What the pointer does in a scene with items: nothing special, moving an
// item, editing one, or measuring between two pins.
enum class EditorMode : std::int32_t {
    NONE = 0,
    MOVE = 1,
    EDIT = 2,
    MEASURE = 3,
};
