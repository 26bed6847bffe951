#pragma once

#include "engine/math/Math.h"

// What an element asks of a layout group, per axis (x width, y height).
struct LayoutSizes {
    Vector2 min{0.0f};
    Vector2 preferred{0.0f};
    Vector2 flexible{0.0f};
};
