/*
 * Keeps a snapped value and a handle size, and shows both through the handle's anchors. Presses
 * and drags become a value in UpdateDrag and pass through Set, which snaps, redraws and then
 * notifies if asked.
 */
#include "engine/ui/Scrollbar.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

float Scrollbar::Snap(float v) const
{
    v = std::clamp(v, 0.0f, 1.0f);
    // With 5 steps there are 4 intervals: 0.3 becomes round(1.2) / 4 = 0.25. A count of 0 or 1
    // leaves the value continuous, which also avoids dividing by zero.
    if (_numberOfSteps > 1)
        v = std::round(v * float(_numberOfSteps - 1)) / float(_numberOfSteps - 1);
    return v;
}

void Scrollbar::Set(float v, bool notify)
{
    float snapped = Snap(v);
    // Compared after snapping, so a drag within one step stays silent.
    if (snapped == _value)
        return;
    _value = snapped;
    UpdateVisuals();
    if (notify)
        onValueChanged.Invoke(_value);
}

void Scrollbar::SetSize(float size)
{
    _size = std::clamp(size, 0.0f, 1.0f);
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int steps)
{
    _numberOfSteps = std::max(0, steps);
    Set(_value, true);
}

int Scrollbar::axis() const
{
    return direction == Direction::LEFT_TO_RIGHT || direction == Direction::RIGHT_TO_LEFT ? 0 : 1;
}

bool Scrollbar::reversed() const
{
    return direction == Direction::RIGHT_TO_LEFT || direction == Direction::TOP_TO_BOTTOM;
}

void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals()
{
    RectTransform* handle = handleRect.get();
    if (!handle)
        return;
    int a = axis();
    // The handle travels only the track it doesn't cover. Value 0.25 with size 0.2 spans 0.2..0.4,
    // or 0.6..0.8 when reversed.
    float start = _value * (1.0f - _size);
    if (reversed())
        start = 1.0f - start - _size;
    Vector2 lo(0.0f), hi(1.0f);
    lo[a] = start;
    hi[a] = start + _size;
    handle->anchorMin = lo;
    handle->anchorMax = hi;
}

void Scrollbar::UpdateDrag(const PointerEventData& data)
{
    RectTransform* track = handleRect && handleRect->parentRect() ? handleRect->parentRect() : rectTransform();
    Vector2 local;
    if (!track->ScreenPointToLocalPoint(data.position, local))
        return;
    Rect r = track->rect();
    int a = axis();
    float room = r.size()[a] * (1.0f - _size);
    // A handle that fills the track has nowhere to go, and the division below needs room.
    if (room <= 0.0f)
        return;
    // The handle's centre follows the pointer.
    float n = (local[a] - r.min()[a] - r.size()[a] * _size * 0.5f) / room;
    // On a track of 200 with size 0.2, a pointer at 100 gives (100 - 20) / 160 = 0.5. Results
    // outside 0..1 near the ends are clamped by Snap.
    SetValue(reversed() ? 1.0f - n : n);
}

void Scrollbar::OnPointerDown(PointerEventData& data)
{
    Selectable::OnPointerDown(data);
    if (data.button == 0 && IsActive() && IsInteractable())
        UpdateDrag(data);
}

void Scrollbar::OnDrag(PointerEventData& data)
{
    if (data.button == 0 && IsActive() && IsInteractable())
        UpdateDrag(data);
}
