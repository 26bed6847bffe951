#pragma once

#include "engine/ui/UIBehaviour.h"

// Clips the objects below it to its rectangle: outside it they are neither
// hit by the pointer nor (later) drawn. A scroll view's viewport carries one.
class RectMask2D : public UIBehaviour {
public:
    Role uiRole() const override { return Role::MASK; }
};
