#pragma once

#include "engine/ui/LayoutSizes.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/text/TextLayout.h" // TextAnchor

#include <vector>

class RectTransform;

// One child of a layout group as the canvas's layout pass hands it over.
struct LayoutChild {
    RectTransform* rect = nullptr;
    LayoutSizes sizes;     // what the child asks for
    Vector2 size{0.0f};    // its current size (used where the group does not control it)
};

// Lays its active children out in a row (horizontal) or a column (vertical),
// in sibling order, inside its rectangle less the padding, `spacing` apart.
// With childControl the group sets the children's sizes from their min,
// preferred and flexible sizes, otherwise it only places them. With
// childForceExpand every child counts as flexible (at least 1), so spare room
// is shared out. childAlignment places the children when they do not fill the
// room. Children get their anchors at the group's upper-left corner.
class LayoutGroup : public UIBehaviour {
public:
    RectOffset padding;
    float spacing = 0.0f;
    TextAnchor childAlignment = TextAnchor::UPPER_LEFT;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    Role uiRole() const override { return Role::LAYOUT_GROUP; }
    bool isVertical() const { return _vertical; }

    // The sizes the group asks for, from its children's.
    LayoutSizes Calculate(const std::vector<LayoutChild>& children) const;
    // Sets the children's anchors, sizes and positions for a group of `size`.
    void Arrange(const std::vector<LayoutChild>& children, Vector2 size) const;

protected:
    explicit LayoutGroup(bool vertical) : _vertical(vertical) {}

private:
    void ChildSizes(const LayoutChild& child, int axis, float& min, float& preferred, float& flexible) const;
    float StartOffset(int axis, float requiredWithoutPadding, Vector2 size) const;
    float Alignment(int axis) const;
    bool _vertical;
};
