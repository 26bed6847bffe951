/*
 * Fills a button's colour block in one call: the two given colours go in unchanged, and the other
 * states are fixed here.
 */
#include "editor/PlayButtonColors.h"

ColorBlock PlayButtonColors(const Vector4& normal, const Vector4& pressed)
{
    ColorBlock colors;
    colors.normalColor = normal;
    colors.highlightedColor = Vector4(1.0f);
    colors.pressedColor = pressed;
    colors.selectedColor = Vector4(0.0f);
    colors.disabledColor = Vector4(0.784f, 0.784f, 0.784f, 0.5f);
    colors.colorMultiplier = 1.0f;
    colors.fadeDuration = 0.0f;
    return colors;
}
