/*
 * Holds a value within a range and places a fill and a handle by its normalized fraction. Pointer
 * input becomes a fraction, then a value, and reaches Set, which clamps, redraws and notifies in
 * that order. Changes to the range or rounding pass the current value through Set again.
 */
#include "engine/ui/Slider.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

float Slider::Clamp(float v) const
{
    // The range may run backwards, with the minimum above the maximum, but std::clamp requires its
    // bounds in order.
    float lo = std::min(_minValue, _maxValue);
    float hi = std::max(_minValue, _maxValue);
    v = std::clamp(v, lo, hi);
    if (_wholeNumbers)
        v = std::nearbyint(v);
    return v;
}

void Slider::Set(float v, bool notify)
{
    float clamped = Clamp(v);
    if (clamped == _value)
        return;
    _value = clamped;
    UpdateVisuals();
    if (notify)
        onValueChanged.Invoke(_value);
}

float Slider::normalizedValue() const
{
    // An empty range would divide by zero, so it reads as 0. A backward range works: from 10 to 0,
    // the value 7.5 gives -2.5 / -10 = 0.25.
    if (std::fabs(_maxValue - _minValue) < 1e-6f)
        return 0.0f;
    return std::clamp((_value - _minValue) / (_maxValue - _minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized)
{
    SetValue(_minValue + (_maxValue - _minValue) * std::clamp(normalized, 0.0f, 1.0f));
}

void Slider::SetMinValue(float v)
{
    _minValue = v;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v)
{
    _maxValue = v;
    Set(_value, true);
    // Set returns early when the value still fits, yet its fraction has changed: 5 moves from 0.5
    // to 0.25 when the maximum goes from 10 to 20.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole)
{
    _wholeNumbers = whole;
    Set(_value, true);
    UpdateVisuals();
}

int Slider::axis() const
{
    return direction == Direction::LEFT_TO_RIGHT || direction == Direction::RIGHT_TO_LEFT ? 0 : 1;
}

bool Slider::reversed() const
{
    return direction == Direction::RIGHT_TO_LEFT || direction == Direction::TOP_TO_BOTTOM;
}

void Slider::OnEnable()
{
    Selectable::OnEnable();
    // Brings the stored value into the range without telling listeners, since enabling is not a
    // user change.
    Set(_value, false);
    UpdateVisuals();
}

void Slider::UpdateVisuals()
{
    int a = axis();
    float n = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        Vector2 lo(0.0f), hi(1.0f);
        // The fill grows from the starting end: at 0.25 it spans 0..0.25, or 0.75..1 when
        // reversed.
        if (reversed())
            lo[a] = 1.0f - n;
        else
            hi[a] = n;
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 lo(0.0f), hi(1.0f);
        // Equal anchors pin the handle to a point on this axis, while it stretches with its parent
        // on the other.
        lo[a] = hi[a] = reversed() ? 1.0f - n : n;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::UpdateDrag(const PointerEventData& data)
{
    RectTransform* area = nullptr;
    // Anchors are fractions of the parent's rectangle, so the pointer is measured in the same
    // rectangle to make the handle land under it.
    if (handleRect && handleRect->parentRect())
        area = handleRect->parentRect();
    else if (fillRect && fillRect->parentRect())
        area = fillRect->parentRect();
    else
        area = rectTransform();
    Vector2 local;
    if (!area->ScreenPointToLocalPoint(data.position, local))
        return;
    Rect r = area->rect();
    int a = axis();
    if (r.size()[a] <= 0.0f)
        return;
    float n = std::clamp((local[a] - r.min()[a]) / r.size()[a], 0.0f, 1.0f);
    // In an area 200 long, a pointer at 50 gives 0.25, or 0.75 when reversed.
    SetNormalizedValue(reversed() ? 1.0f - n : n);
}

void Slider::OnPointerDown(PointerEventData& data)
{
    Selectable::OnPointerDown(data);
    if (data.button == 0 && IsActive() && IsInteractable())
        UpdateDrag(data);
}

void Slider::OnDrag(PointerEventData& data)
{
    if (data.button == 0 && IsActive() && IsInteractable())
        UpdateDrag(data);
}
