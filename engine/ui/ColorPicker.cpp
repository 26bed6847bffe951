/*
 * Clamps before comparing, so setting red to 1.5 over 1 notifies nobody.
 */
#include "engine/ui/ColorPicker.h"

void ColorPicker::Set(Vector4 color, bool notify)
{
    color = glm::clamp(color, Vector4(0.0f), Vector4(1.0f));
    if (color == _color)
        return;
    _color = color;
    if (notify)
        onValueChanged.Invoke(_color);
}
