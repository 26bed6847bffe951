/*
 * Scales only the alpha, so canvas groups fade without recolouring.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/CanvasGroup.h"

Vector4 Graphic::drawnColor() const
{
    Vector4 c = displayColor();
    c.a *= CanvasGroup::GroupAlpha(gameObject());
    return c;
}
