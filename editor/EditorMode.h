#pragma once

#include <cstdint>

// What the pointer does in the editor: place and move items, edit them,
// measure, or only select.
enum class EditorMode : std::int32_t {
    NONE = 0,
    MOVE = 1,
    EDIT = 2,
    MEASURE = 3,
};
