#pragma once

#include "engine/ui/UIBehaviour.h"

// Overrides the sizes a layout group reads for this object. A negative
// value leaves the size as the object's own content gives it.
class LayoutElement : public UIBehaviour {
public:
    bool ignoreLayout = false; // the parent's layout group leaves this object alone
    float minWidth = -1.0f;
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    float flexibleWidth = -1.0f;
    float flexibleHeight = -1.0f;

    Role uiRole() const override { return Role::LAYOUT_ELEMENT; }
};
