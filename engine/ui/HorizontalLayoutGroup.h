#pragma once

#include "engine/ui/LayoutGroup.h"

// Children side by side, left to right.
class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(false) {}
};
