#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIEvent.h"

class RectTransform;
class Scrollbar;

// Moves `content` inside `viewport` (its own rectangle when unset) by
// dragging and by the wheel. CLAMPED keeps the content covering the viewport
// (content smaller than the viewport sits at its pivot's side, e.g. at the
// top for a pivot y of 1); UNRESTRICTED lets it go anywhere. There is no
// inertia. normalizedPosition: x 0 left .. 1 right, y 0 bottom .. 1 top of
// the content showing. Bound scrollbars follow the content and move it.
// onValueChanged fires with the normalized position whenever the content
// moved, by the user or from code.
class ScrollRect : public UIBehaviour,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { UNRESTRICTED, CLAMPED };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::CLAMPED;
    float scrollSensitivity = 40.0f; // canvas units per wheel notch
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;
    UIEvent<Vector2> onValueChanged;

    ScrollRect() = default;
    ScrollRect(const ScrollRect& other);

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float value);
    void SetVerticalNormalizedPosition(float value);
    // Stops a drag in progress.
    void StopMovement();

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    RectTransform* view() const;
    // How far the content must move to be within bounds (zero when it is).
    Vector2 ClampOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 anchoredPosition);
    void SetNormalizedAxis(float value, int axis);
    void UpdateScrollbars();
    bool PointerInView(Vector2 screen, Vector2& canvasPoint) const;

    bool _dragging = false;
    Vector2 _dragStartPointer{0.0f};
    Vector2 _dragStartContent{0.0f};
    unsigned long _hListener = 0;
    unsigned long _vListener = 0;
    Ref<Scrollbar> _hBound;
    Ref<Scrollbar> _vBound;
};
