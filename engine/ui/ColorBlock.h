#pragma once

#include "engine/math/Math.h"

// The tints of a control's target graphic per state; the applied tint is the
// state's colour times colorMultiplier. Tints change at once (headless there
// is no fade; fadeDuration is kept for the window backend).
struct ColorBlock {
    Vector4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 highlightedColor{0.961f, 0.961f, 0.961f, 1.0f};
    Vector4 pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
    Vector4 selectedColor{0.961f, 0.961f, 0.961f, 1.0f};
    Vector4 disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;

    friend bool operator==(const ColorBlock&, const ColorBlock&) = default;
};
