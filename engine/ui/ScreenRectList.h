#pragma once

#include "engine/math/Math.h"
#include "engine/math/Rect.h"

#include <vector>

// A filled rectangle on the screen with a border drawn inside its edges.
// The rectangle is in screen pixels with y measured from the top.
struct ScreenRect {
    ::Rect rect;
    Vector4 fill{0.0f};
    float borderWidth = 0.0f;
    Vector4 borderColor{0.0f};
};

// The screen rectangles the UI pass draws over the scene, under the
// canvases, in the order their owners first set them. Each owner keeps at
// most one; it sets it again whenever it changes and removes it when done.
// Emptied by the frame loop's reset.
class ScreenRectList {
public:
    // Puts `owner`'s rectangle in the list, or replaces it.
    static void Set(const void* owner, const ScreenRect& rect);
    static void Remove(const void* owner);
    static std::vector<ScreenRect> Rects();
    static void Clear();
};
