/*
 * Computes what a row or column asks for and places its children in the room it is given.
 * Calculate sums the children's sizes along the layout direction and takes the largest across it;
 * Arrange starts from those totals and shares out the actual size. Both read a child through
 * ChildSizes, so the control and expand flags mean the same in measuring and placing. The two axes
 * are handled independently, and results are written straight into the children's rect transforms.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace {

float Padding(const RectOffset& p, int axis) { return axis == 0 ? float(p.horizontal()) : float(p.vertical()); }

// Anchors the child at the group's upper-left corner and places it `pos` in
// from that corner along `axis` (down for y), `size` long.
void SetChildAlongAxis(RectTransform* rt, int axis, float pos, float size)
{
    // With both anchors on one point sizeDelta is the size itself. For pos 10, size 40 and a
    // centred pivot, x becomes 30 and y becomes -30, since y grows upwards.
    rt->anchorMin = Vector2(0.0f, 1.0f);
    rt->anchorMax = Vector2(0.0f, 1.0f);
    rt->sizeDelta[axis] = size;
    if (axis == 0)
        rt->anchoredPosition.x = pos + size * rt->pivot.x;
    else
        rt->anchoredPosition.y = -pos - size * (1.0f - rt->pivot.y);
}

} // namespace

float LayoutGroup::Alignment(int axis) const
{
    // Relies on the anchor values running in rows of three, left to right and top to bottom: value
    // 5 gives 1 across and 0.5 down.
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
}

void LayoutGroup::ChildSizes(const LayoutChild& child, int axis, float& min, float& preferred,
                             float& flexible) const
{
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    if (control) {
        min = child.sizes.min[axis];
        preferred = child.sizes.preferred[axis];
        flexible = child.sizes.flexible[axis];
    } else {
        // An uncontrolled child keeps its current size, so minimum and preferred are the same and
        // it cannot be squeezed. Force expand can still widen the slot around it.
        min = preferred = child.size[axis];
        flexible = 0.0f;
    }
    if (expand)
        flexible = std::max(flexible, 1.0f);
}

float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding, Vector2 size) const
{
    float required = requiredWithoutPadding + Padding(padding, axis);
    // With size 200, padding 10 on both sides and 100 required, the surplus is 80; centred, the
    // start is 10 + 40 = 50. A negative surplus moves the start before the padding unless the
    // alignment is 0.
    float surplus = size[axis] - required;
    float start = axis == 0 ? float(padding.left) : float(padding.top);
    return start + surplus * Alignment(axis);
}

LayoutSizes LayoutGroup::Calculate(const std::vector<LayoutChild>& children) const
{
    LayoutSizes out;
    for (int axis = 0; axis < 2; ++axis) {
        // True when this axis is the one the children follow: y for a column, x for a row.
        bool along = (axis == 1) == _vertical;
        float totalMin = Padding(padding, axis);
        float totalPreferred = totalMin;
        float totalFlexible = 0.0f;
        bool first = true;
        for (const LayoutChild& c : children) {
            float min, preferred, flexible;
            ChildSizes(c, axis, min, preferred, flexible);
            if (along) {
                float gap = first ? 0.0f : spacing;
                totalMin += min + gap;
                totalPreferred += preferred + gap;
                totalFlexible += flexible;
            } else {
                totalMin = std::max(min + Padding(padding, axis), totalMin);
                totalPreferred = std::max(preferred + Padding(padding, axis), totalPreferred);
                totalFlexible = std::max(flexible, totalFlexible);
            }
            first = false;
        }
        out.min[axis] = totalMin;
        // A child may prefer less than its minimum, so the total is raised to keep preferred from
        // falling below min.
        out.preferred[axis] = std::max(totalMin, totalPreferred);
        out.flexible[axis] = totalFlexible;
    }
    return out;
}

void LayoutGroup::Arrange(const std::vector<LayoutChild>& children, Vector2 size) const
{
    LayoutSizes total = Calculate(children);
    for (int axis = 0; axis < 2; ++axis) {
        bool along = (axis == 1) == _vertical;
        bool control = axis == 0 ? childControlWidth : childControlHeight;
        float alignment = Alignment(axis);
        if (!along) {
            float inner = size[axis] - Padding(padding, axis);
            for (const LayoutChild& c : children) {
                float min, preferred, flexible;
                ChildSizes(c, axis, min, preferred, flexible);
                // An inner size of 180 with minimum 50 and preferred 100 gives 100, or 180 if the
                // child is flexible. The inner max keeps the upper bound from dropping below the
                // lower one, which std::clamp requires.
                float required = std::clamp(inner, min, std::max(min, flexible > 0.0f ? size[axis] : preferred));
                float start = StartOffset(axis, required, size);
                if (control) {
                    SetChildAlongAxis(c.rect, axis, start, required);
                } else {
                    float offsetInCell = (required - c.size[axis]) * alignment;
                    SetChildAlongAxis(c.rect, axis, start + offsetInCell, c.size[axis]);
                }
            }
            continue;
        }
        float pos = axis == 0 ? float(padding.left) : float(padding.top);
        float flexibleMultiplier = 0.0f;
        float surplus = size[axis] - total.preferred[axis];
        if (surplus > 0.0f) {
            // Spare room either moves the whole run by the alignment or, if a child is flexible,
            // is shared by weight: 100 spare over weights 1 and 1 gives 50 each. Testing for zero
            // also guards the division.
            if (total.flexible[axis] == 0.0f)
                pos = StartOffset(axis, total.preferred[axis] - Padding(padding, axis), size);
            else
                flexibleMultiplier = surplus / total.flexible[axis];
        }
        float minMaxLerp = 0.0f;
        // Between minimum and preferred, children grow in step: totals of 100 and 200 in a size of
        // 150 give 0.5, halfway for each. Below the minimum it stays 0 and the children run past
        // the end. Equal totals skip the division by zero.
        if (total.min[axis] != total.preferred[axis])
            minMaxLerp = std::clamp((size[axis] - total.min[axis]) / (total.preferred[axis] - total.min[axis]),
                                    0.0f, 1.0f);
        for (const LayoutChild& c : children) {
            float min, preferred, flexible;
            ChildSizes(c, axis, min, preferred, flexible);
            float childSize = min + (preferred - min) * minMaxLerp + flexible * flexibleMultiplier;
            if (control) {
                SetChildAlongAxis(c.rect, axis, pos, childSize);
            } else {
                // The child keeps its own size and is aligned inside its slot, while pos advances
                // by the slot, not by the child.
                float offsetInCell = (childSize - c.size[axis]) * alignment;
                SetChildAlongAxis(c.rect, axis, pos + offsetInCell, c.size[axis]);
            }
            pos += childSize + spacing;
        }
    }
}
