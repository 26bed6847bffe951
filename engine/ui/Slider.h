#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

class RectTransform;

// A value between minValue and maxValue. Every value it is given (by code, a
// press or a drag) is clamped to the range and, with wholeNumbers, rounded to
// the nearest whole number (halves to even). SetValue notifies onValueChanged
// as a user change does, and only when the stored value changes;
// SetValueWithoutNotify does not notify. Changing the range or wholeNumbers
// re-clamps the value (notifying when it changes). Pressing or dragging sets
// the value from the pointer's place along the handle's area.
class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction { LEFT_TO_RIGHT, RIGHT_TO_LEFT, BOTTOM_TO_TOP, TOP_TO_BOTTOM };

    Ref<RectTransform> fillRect;   // stretched from the start to the value
    Ref<RectTransform> handleRect; // anchored at the value
    Direction direction = Direction::LEFT_TO_RIGHT;
    UIEvent<float> onValueChanged;

    float value() const { return _value; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float normalized);

    float minValue() const { return _minValue; }
    float maxValue() const { return _maxValue; }
    bool wholeNumbers() const { return _wholeNumbers; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool whole);

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

protected:
    void OnEnable() override;

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& data);
    int axis() const;
    bool reversed() const;

    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    bool _wholeNumbers = false;
    float _value = 0.0f;
};
