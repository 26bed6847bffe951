#pragma once

#include "engine/math/Math.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIEvent.h"

// A colour chooser: red, green, blue (and alpha) in 0..1, clamped.
// Setting a colour from code notifies onValueChanged as a user pick does,
// and only when the colour changes.
class ColorPicker : public UIBehaviour {
public:
    UIEvent<Vector4> onValueChanged;

    Vector4 color() const { return _color; }
    void SetColor(Vector4 color) { Set(color, true); }
    void SetColorWithoutNotify(Vector4 color) { Set(color, false); }

    float red() const { return _color.r; }
    float green() const { return _color.g; }
    float blue() const { return _color.b; }
    void SetRed(float v) { SetColor({v, _color.g, _color.b, _color.a}); }
    void SetGreen(float v) { SetColor({_color.r, v, _color.b, _color.a}); }
    void SetBlue(float v) { SetColor({_color.r, _color.g, v, _color.a}); }

private:
    void Set(Vector4 color, bool notify);
    Vector4 _color{1.0f};
};
