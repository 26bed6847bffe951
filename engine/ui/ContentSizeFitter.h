#pragma once

#include "engine/ui/UIBehaviour.h"

// Sizes its own rectangle to its content (layout group or text) in the
// canvas's layout pass, keeping the anchors.
class ContentSizeFitter : public UIBehaviour {
public:
    enum class FitMode { UNCONSTRAINED, MIN_SIZE, PREFERRED_SIZE };

    FitMode horizontalFit = FitMode::UNCONSTRAINED;
    FitMode verticalFit = FitMode::UNCONSTRAINED;

    Role uiRole() const override { return Role::SIZE_FITTER; }
    FitMode fit(int axis) const { return axis == 0 ? horizontalFit : verticalFit; }
};
