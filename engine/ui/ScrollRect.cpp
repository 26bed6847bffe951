/*
 * Turns drags, wheel steps, scrollbar changes and normalized positions into a new anchored
 * position for the content. All of these go through SetContentPosition, which ignores disabled
 * axes, clamps, refreshes the scrollbars and then notifies. LateUpdate writes the content directly
 * instead, to pull it back when its size or the viewport's has changed. Scrollbar listeners are
 * added in OnEnable and removed in OnDisable, so those two must stay paired.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

ScrollRect::ScrollRect(const ScrollRect& other)
    : UIBehaviour(other), content(other.content), viewport(other.viewport), horizontal(other.horizontal),
      vertical(other.vertical), movementType(other.movementType), scrollSensitivity(other.scrollSensitivity),
      horizontalScrollbar(other.horizontalScrollbar), verticalScrollbar(other.verticalScrollbar),
      onValueChanged(other.onValueChanged)
{
}

RectTransform* ScrollRect::view() const { return viewport ? viewport.get() : rectTransform(); }

Vector2 ScrollRect::normalizedPosition() const
{
    Vector2 out(0.0f);
    if (!content)
        return out;
    Rect c = content->canvasRect();
    Rect v = view()->canvasRect();
    // The fraction is the part hidden before the viewport's minimum edge over all that is hidden.
    // Content 300 wide from -50 in a viewport 100 wide from 0 gives 50 / 200 = 0.25. Content that
    // fits has nothing to divide by, so it reports 1 or 0 by which side it sticks out on.
    for (int a = 0; a < 2; ++a) {
        float hidden = c.size()[a] - v.size()[a];
        if (hidden <= 0.0f)
            out[a] = v.min()[a] > c.min()[a] ? 1.0f : 0.0f;
        else
            out[a] = (v.min()[a] - c.min()[a]) / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedAxis(float value, int axis)
{
    if (!content)
        return;
    if (movementType == MovementType::CLAMPED)
        value = std::clamp(value, 0.0f, 1.0f);
    Rect c = content->canvasRect();
    Rect v = view()->canvasRect();
    float hidden = c.size()[axis] - v.size()[axis];
    // Inverse of normalizedPosition: with 200 hidden and value 0.25, the content's minimum edge
    // belongs 50 before the viewport's. The difference from its present edge is then added to the
    // anchored position, leaving the other axis as it was.
    float wantedMin = v.min()[axis] - value * hidden;
    Vector2 pos = content->anchoredPosition;
    pos[axis] += wantedMin - c.min()[axis];
    SetContentPosition(pos);
}

void ScrollRect::SetNormalizedPosition(Vector2 position)
{
    // The axes move one after the other, so a change in both notifies twice, the first time with
    // the old y.
    SetNormalizedAxis(position.x, 0);
    SetNormalizedAxis(position.y, 1);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetNormalizedAxis(value, 0); }
void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalizedAxis(value, 1); }

// Returns the correction to add on top of delta, so a move can be tested before it is made.
// Disabled axes get no correction.
Vector2 ScrollRect::ClampOffset(Vector2 delta) const
{
    Vector2 offset(0.0f);
    if (!content || movementType == MovementType::UNRESTRICTED)
        return offset;
    Rect c = content->canvasRect();
    Rect v = view()->canvasRect();
    Vector2 cMin = c.min() + delta;
    Vector2 cMax = c.max() + delta;
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal) || (a == 1 && !vertical))
            continue;
        float excess = v.size()[a] - c.size()[a];
        // Smaller content is widened to the viewport's size, split by its pivot, so the edge tests
        // below settle it in one place. Content at 10..70 with pivot 1 in a viewport 0..100 counts
        // as -30..70 and gets an offset of 30, ending at 40..100.
        if (excess > 0.0f) {
            cMin[a] -= excess * content->pivot[a];
            cMax[a] += excess * (1.0f - content->pivot[a]);
        }
        // Content at least as large as the viewport may leave no gap at either edge. At -250..50
        // over a viewport 0..100 it is moved by 50.
        if (cMin[a] > v.min()[a])
            offset[a] = v.min()[a] - cMin[a];
        else if (cMax[a] < v.max()[a])
            offset[a] = v.max()[a] - cMax[a];
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 anchoredPosition)
{
    if (!content)
        return;
    Vector2 old = content->anchoredPosition;
    Vector2 target = old;
    if (horizontal)
        target.x = anchoredPosition.x;
    if (vertical)
        target.y = anchoredPosition.y;
    // Clamping comes before the comparison, so pushing against a bound ends as no change and
    // notifies nobody.
    target += ClampOffset(target - old);
    if (target == old)
        return;
    content->anchoredPosition = target;
    // The bars are refreshed before listeners run, so a listener that reads them sees the new
    // position.
    UpdateScrollbars();
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::UpdateScrollbars()
{
    if (!content)
        return;
    Vector2 n = normalizedPosition();
    Rect c = content->canvasRect();
    Rect v = view()->canvasRect();
    Scrollbar* bars[2] = {horizontalScrollbar.get(), verticalScrollbar.get()};
    for (int a = 0; a < 2; ++a) {
        if (!bars[a])
            continue;
        // The handle shows the visible share: a viewport of 100 over content of 400 gives 0.25.
        // Empty content fills the track.
        bars[a]->SetSize(c.size()[a] > 0.0f ? std::clamp(v.size()[a] / c.size()[a], 0.0f, 1.0f) : 1.0f);
        // Notifying here would call back into SetNormalizedAxis through the listener added in
        // OnEnable.
        bars[a]->SetValueWithoutNotify(n[a]);
    }
}

void ScrollRect::StopMovement() { _dragging = false; }

bool ScrollRect::PointerInView(Vector2 screen, Vector2& canvasPoint) const
{
    Canvas* c = canvas();
    return c && c->ScreenToCanvasPoint(screen, canvasPoint);
}

void ScrollRect::OnBeginDrag(PointerEventData& data)
{
    if (data.button != 0 || !isActiveAndEnabled() || !content)
        return;
    Vector2 p;
    if (!PointerInView(data.position, p))
        return;
    _dragging = true;
    _dragStartPointer = p;
    _dragStartContent = content->anchoredPosition;
}

void ScrollRect::OnDrag(PointerEventData& data)
{
    if (!_dragging || data.button != 0 || !isActiveAndEnabled())
        return;
    Vector2 p;
    if (!PointerInView(data.position, p))
        return;
    // Measured from the start of the drag, not from the last event. A pointer that went 30 units
    // past a bound must come back those 30 before the content moves again.
    SetContentPosition(_dragStartContent + (p - _dragStartPointer));
}

void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::OnScroll(PointerEventData& data)
{
    if (!isActiveAndEnabled() || !content)
        return;
    Vector2 delta = data.scrollDelta;
    delta.y *= -1.0f; // wheel up shows what lies above
    // With a single free axis, the stronger of the two wheel directions drives it, so a sideways
    // wheel still scrolls a vertical list.
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0.0f;
    }
    SetContentPosition(content->anchoredPosition + delta * scrollSensitivity);
}

void ScrollRect::OnEnable()
{
    if (Scrollbar* h = horizontalScrollbar.get()) {
        // Remembers which bar holds the listener, because the public reference may be reassigned
        // before OnDisable. The listener captures this and must not outlive the object.
        _hBound = h;
        _hListener = h->onValueChanged.AddListener([this](float v) { SetNormalizedAxis(v, 0); });
    }
    if (Scrollbar* v = verticalScrollbar.get()) {
        _vBound = v;
        _vListener = v->onValueChanged.AddListener([this](float value) { SetNormalizedAxis(value, 1); });
    }
    UpdateScrollbars();
}

void ScrollRect::OnDisable()
{
    if (Scrollbar* h = _hBound.get())
        h->onValueChanged.RemoveListener(_hListener);
    if (Scrollbar* v = _vBound.get())
        v->onValueChanged.RemoveListener(_vListener);
    _hBound = nullptr;
    _vBound = nullptr;
    _dragging = false;
}

void ScrollRect::LateUpdate()
{
    // The content may have grown or shrunk (rows added, a fitter); keep it in bounds.
    if (!content || _dragging)
        return;
    // A zero delta asks whether the content is out of bounds where it stands. During a drag this
    // is skipped, as SetContentPosition clamps each move.
    Vector2 offset = ClampOffset(Vector2(0.0f));
    if (offset != Vector2(0.0f)) {
        content->anchoredPosition += offset;
        onValueChanged.Invoke(normalizedPosition());
    }
    // Runs even without a correction, since a size change alone alters the handle's size and the
    // normalized position.
    UpdateScrollbars();
}
