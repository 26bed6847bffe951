#pragma once

#include "engine/scene/Behaviour.h"

class RectTransform;
class Canvas;

// Base of the UI components. The role lets the canvas's layout pass sort the
// components of an object with one look at each.
class UIBehaviour : public Behaviour {
public:
    enum class Role { OTHER, GRAPHIC, LAYOUT_GROUP, SIZE_FITTER, LAYOUT_ELEMENT, MASK };

    virtual Role uiRole() const { return Role::OTHER; }
    // The object's rect transform, added when missing.
    RectTransform* rectTransform() const;
    // The root canvas above this object, or null.
    Canvas* canvas() const;
};
