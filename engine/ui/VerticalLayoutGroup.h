#pragma once

#include "engine/ui/LayoutGroup.h"

// Children one under the other, top to bottom.
class VerticalLayoutGroup : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(true) {}
};
