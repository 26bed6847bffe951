#pragma once

#include "engine/math/Math.h"
#include "engine/math/Rect.h"

#include <algorithm>

// Padding inside a layout group, in canvas units.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};
