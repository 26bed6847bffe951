#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectOffset.h"

#include <typeinfo>
#include <vector>

class Canvas;
class GameObject;

// The layout rectangle of a UI object, next to its Transform. The rectangle
// follows from the parent's rectangle (the canvas's for a canvas's children):
// the anchors are fractions of the parent's rectangle; with both anchors equal
// sizeDelta is the size, otherwise what is added to the anchored span;
// anchoredPosition places the pivot relative to the anchor reference point.
// Units are canvas units (reference pixels on a scaled screen canvas).
// The Transform's scale and rotation do not enter the UI rectangles.
class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 anchoredPosition{0.0f, 0.0f};

    // The object's rect transform, added when it has none.
    static RectTransform* Get(GameObject* go);
    // The object's rect transform or null (faster than GetComponent).
    static RectTransform* Of(const GameObject* go);

    // The rectangle relative to the pivot (x, y are the lower-left corner).
    Rect rect() const;
    // The rectangle in the root canvas's space (origin its lower-left corner),
    // computed now from the current fields up the hierarchy.
    Rect canvasRect() const;
    // The rect transform of the parent object, or null.
    RectTransform* parentRect() const;
    // The root canvas this rectangle belongs to, or null.
    Canvas* canvas() const;

    // The lower-left and upper-right offsets of the rectangle from its anchors.
    Vector2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vector2 offsetMax() const { return anchoredPosition + sizeDelta * (Vector2(1.0f) - pivot); }
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);
    // Makes the size along `axis` (0 x, 1 y) `size` with the current anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Stretches over the whole parent (anchors 0..1, no offsets).
    void Stretch();

    // Corners in screen pixels: lower-left, upper-left, upper-right, lower-right.
    // A world-space canvas without a mapping gives the canvas-space corners.
    void GetWorldCorners(Vector3 corners[4]) const;
    // The screen point as a point of rect() (relative to the pivot). False when
    // the point does not map onto the canvas (world space, ray misses the plane).
    bool ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& localPoint) const;
    bool ContainsScreenPoint(Vector2 screenPoint) const;

    // The canvas-space rectangle from the last layout pass of its canvas
    // (what the event system's ray casts use).
    const Rect& laidOutRect() const { return _laidOut; }

private:
    friend class Canvas;
    Rect _laidOut;
    // The layout pass's sorting of this object's components, reused while
    // the object's component list is unchanged.
    struct SeenComponent {
        const Component* component;
        const std::type_info* type;
    };
    std::vector<SeenComponent> _seen;
    std::vector<Component*> _uiComponents;
};
