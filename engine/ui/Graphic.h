#pragma once

#include "engine/math/Math.h"
#include "engine/ui/LayoutSizes.h"
#include "engine/ui/UIBehaviour.h"

// Something drawn in a canvas rectangle. Only graphics are hit by the
// pointer, and only those with raycastTarget set; an object without a
// graphic of its own receives events through the graphics of its children.
// Canvas groups above it fade it (drawnColor) and can take it out of the
// pointer's reach (blocksRaycasts).
class Graphic : public UIBehaviour {
public:
    Vector4 color{1.0f};      // r, g, b, a in 0..1
    bool raycastTarget = true;
    // Written by a Selectable's colour transition; drawn colour = color * tint.
    Vector4 tint{1.0f};

    Role uiRole() const override { return Role::GRAPHIC; }
    Vector4 displayColor() const { return color * tint; }
    // What is drawn: displayColor with its alpha times the canvas groups' alpha.
    Vector4 drawnColor() const;

    // The sizes the content asks of a layout group (text, picture), for a
    // rectangle of `size` (what wrapping text needs).
    virtual LayoutSizes CalculateLayoutSizes(Vector2 /*size*/) const { return {}; }
    // Whether a pointer at this screen point inside the rectangle hits.
    virtual bool IsRaycastLocationValid(Vector2 /*screenPoint*/) const { return true; }
};
