#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

class RectTransform;

// A scroll position 0..1 with a handle covering `size` (0..1) of the track.
// With numberOfSteps > 1 the value snaps to that many evenly spaced steps.
// SetValue notifies onValueChanged only when the value changes.
class Scrollbar : public Selectable, public IDragHandler {
public:
    enum class Direction { LEFT_TO_RIGHT, RIGHT_TO_LEFT, BOTTOM_TO_TOP, TOP_TO_BOTTOM };

    Ref<RectTransform> handleRect;
    Direction direction = Direction::LEFT_TO_RIGHT;
    UIEvent<float> onValueChanged;

    float value() const { return _value; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }

    float size() const { return _size; }
    void SetSize(float size);
    int numberOfSteps() const { return _numberOfSteps; }
    void SetNumberOfSteps(int steps);

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

protected:
    void OnEnable() override;

private:
    float Snap(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& data);
    int axis() const;
    bool reversed() const;

    float _value = 0.0f;
    float _size = 0.2f;
    int _numberOfSteps = 0;
};
