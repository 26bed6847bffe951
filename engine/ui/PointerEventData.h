#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Ref.h"

class GameObject;

// What a pointer (the mouse or one touch) is doing, handed to the handlers.
// Positions are screen pixels, origin bottom-left. The objects read as null
// once they have been destroyed.
struct PointerEventData {
    int pointerId = -1;          // -1 the mouse, otherwise the touch's finger id
    int button = 0;              // 0 left, 1 right, 2 middle
    Vector2 position{0.0f};
    Vector2 delta{0.0f};         // movement since the last frame
    Vector2 pressPosition{0.0f};
    Vector2 scrollDelta{0.0f};   // wheel notches this frame
    int clickCount = 0;          // 2 for a double click
    bool dragging = false;
    bool eligibleForClick = false;
    Ref<GameObject> pointerEnter;   // the object hit under the pointer
    Ref<GameObject> pointerPress;   // the object that took the press
    Ref<GameObject> pointerDrag;    // the object being dragged
};
