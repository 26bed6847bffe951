/*
 * Works out UI rectangles on demand by walking up the parents, with no caching in these methods,
 * so a changed field shows in the next call. canvasRect is the base: the pivot-relative rectangle,
 * the corners and the hit test are derived from it. The setters solve the other way, turning a
 * wanted edge or size into sizeDelta and anchoredPosition. Screen points pass through the root
 * canvas, or are taken as they are without one.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

RectTransform* RectTransform::Get(GameObject* go)
{
    if (!go)
        return nullptr;
    // A rect transform already marked for destruction is passed over by Of, so a fresh one is
    // added beside it.
    if (auto* rt = Of(go))
        return rt;
    return go->AddComponent<RectTransform>();
}

RectTransform* RectTransform::Of(const GameObject* go)
{
    // Exact type test: RectTransform is final, and this avoids dynamic_cast
    // on the layout pass's hot path.
    for (auto& c : go->components())
        if (typeid(*c) == typeid(RectTransform) && !c->destroyRequested())
            return static_cast<RectTransform*>(c.get());
    return nullptr;
}

RectTransform* RectTransform::parentRect() const
{
    Transform* p = transform() ? transform()->parent() : nullptr;
    return p ? Of(p->gameObject()) : nullptr;
}

Canvas* RectTransform::canvas() const
{
    // Each canvas found higher up replaces the last, so nested canvases yield the topmost one.
    Canvas* found = nullptr;
    for (const Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>())
            found = c;
    return found;
}

Rect RectTransform::rect() const
{
    Rect r = canvasRect();
    Vector2 size = r.size();
    return Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
}

Rect RectTransform::canvasRect() const
{
    RectTransform* parent = parentRect();
    // The recursion ends here. An object with a canvas takes the canvas's rectangle and its own
    // anchor and size fields are ignored.
    if (!parent) {
        if (auto* c = gameObject()->GetComponent<Canvas>())
            return c->rootRect();
        // Loose rectangle: its own size around the origin.
        return Rect(anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y,
                    sizeDelta.x, sizeDelta.y);
    }
    return Canvas::ChildRect(*this, parent->canvasRect());
}

void RectTransform::SetOffsetMin(Vector2 value)
{
    // Moves the lower-left corner and leaves the upper-right in place. At pivot 0.5, raising the
    // offset by 10 takes 10 off the size and shifts the position by 5.
    Vector2 offset = value - offsetMin();
    sizeDelta -= offset;
    anchoredPosition += offset * (Vector2(1.0f) - pivot);
}

void RectTransform::SetOffsetMax(Vector2 value)
{
    Vector2 offset = value - offsetMax();
    sizeDelta += offset;
    anchoredPosition += offset * pivot;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size)
{
    RectTransform* parent = parentRect();
    float parentSize = parent ? parent->canvasRect().size()[axis] : 0.0f;
    // The anchored span already supplies part of the size: for 150 in a parent of 400 with anchors
    // 0.25 and 0.75, sizeDelta is 150 - 200 = -50.
    sizeDelta[axis] = size - parentSize * (anchorMax[axis] - anchorMin[axis]);
}

void RectTransform::Stretch()
{
    anchorMin = Vector2(0.0f);
    anchorMax = Vector2(1.0f);
    sizeDelta = Vector2(0.0f);
    anchoredPosition = Vector2(0.0f);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const
{
    Rect r = canvasRect();
    Vector2 pts[4] = {r.min(), {r.x, r.y + r.height}, r.max(), {r.x + r.width, r.y}};
    Canvas* c = canvas();
    for (int i = 0; i < 4; ++i) {
        Vector2 s = c ? c->CanvasToScreenPoint(pts[i]) : pts[i];
        corners[i] = Vector3(s, 0.0f);
    }
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& localPoint) const
{
    Canvas* c = canvas();
    Vector2 canvasPoint = screenPoint;
    // On failure localPoint is left untouched, so callers must check the result before using it.
    if (c && !c->ScreenToCanvasPoint(screenPoint, canvasPoint))
        return false;
    Rect r = canvasRect();
    Vector2 pivotPoint = r.min() + r.size() * pivot;
    localPoint = canvasPoint - pivotPoint;
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const
{
    Vector2 local;
    return ScreenPointToLocalPoint(screenPoint, local) && rect().Contains(local);
}
