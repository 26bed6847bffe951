#pragma once

#include "engine/math/Math.h"
#include "engine/ui/ColorBlock.h"

// The colours of the play/pause button: `normal` at rest, `pressed` while
// pressed, white when highlighted, a faded gray when disabled, at once.
ColorBlock PlayButtonColors(const Vector4& normal, const Vector4& pressed);
