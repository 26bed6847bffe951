#pragma once

#include <cstdint>

// How the covers of every item of a scene are shown.
enum class Visibility : std::int32_t {
    VISIBLE = 0,     // covers with their own materials
    TRANSPARENT = 1, // covers with a transparent material
    INVISIBLE = 2,   // covers hidden
};
