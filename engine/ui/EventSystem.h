#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIBehaviour.h"

#include <map>
#include <memory>
#include <vector>

class GameObject;

// The one switch for all UI input and the router of pointer events.
// Every frame (in its Update) the current event system reads Input's pointer:
// the touches when there are any, otherwise the mouse (left button). The
// pointer hits the topmost raycast-target graphic under it: canvases by
// sorting order, then, within a canvas, the graphic later in the hierarchy;
// what lies under a hit (a full-screen blocker image) gets nothing.
//  - enter/exit go to every object from the hit up through its parents that
//    was not (or is no longer) under the pointer, deepest first;
//  - down goes to the first handler from the hit upwards, and selects
//    (pressing elsewhere deselects); up goes to the object that took the
//    press, click too when the pointer is released over that same object;
//  - a drag begins when the pointer moved dragThreshold pixels from the
//    press; it goes to the first drag handler upwards. A drag taken by
//    another object than the press (a list scrolled by dragging a row's
//    button) ends the press without a click;
//  - the wheel goes to the first scroll handler under the pointer;
//  - the selected object gets OnUpdateSelected every frame.
// Disabling the event system (or its object) turns UI input off: pointers
// leave what they were over, presses end without clicks, the selection is
// cleared, and nothing is routed until it is enabled again.
class EventSystem : public UIBehaviour {
public:
    float dragThreshold = 10.0f; // pixels
    float doubleClickTime = 0.3f; // seconds between presses for clickCount 2

    EventSystem() = default;
    EventSystem(const EventSystem& other);

    // The first active and enabled event system, or null.
    static EventSystem* current();

    GameObject* currentSelectedGameObject() const { return _selected.get(); }
    // Deselects the old object and selects the new one (null for none).
    // A call made while a selection is changing is refused with a warning.
    void SetSelectedGameObject(GameObject* go);

    // Whether the mouse pointer (or any touch) lies over a UI element now.
    bool IsPointerOverGameObject() const;
    // The UI ray cast: whether a raycast-target graphic of an active canvas
    // lies under the screen position. Works whether or not input is on.
    static bool IsPointerOverUI(Vector2 screenPosition);
    // The object of the topmost raycast-target graphic under the position, or null.
    static GameObject* RaycastUI(Vector2 screenPosition);

    // Routes this frame's input (called from Update; tests may call it).
    void Process();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Pointer {
        PointerEventData data;
        std::vector<Ref<GameObject>> hovered; // hit first, then its parents
        Ref<GameObject> press;
        Ref<GameObject> drag;
        Ref<GameObject> lastPress;
        float lastPressTime = -1.0f;
        bool seen = false;
        // Let go of by ReleaseAll (the event system switched off or
        // destroyed by a handler): whatever was routing it stops.
        bool ended = false;
    };
    using PointerPtr = std::shared_ptr<Pointer>;
    // Each returns false when the pointer was let go of on the way.
    bool ProcessPointer(Pointer& p, Vector2 position, bool pressed, bool released);
    bool HandleEnterExit(Pointer& p, GameObject* hit);
    // Ends a pointer that is no longer there: its release, then its exits.
    bool EndPointer(const PointerPtr& p, bool release);
    PointerPtr PointerFor(int id);
    void ReleaseAll();

    // Held by shared pointer: a handler may let every pointer go while one
    // of them is being routed.
    std::map<int, PointerPtr> _pointers;
    Ref<GameObject> _selected;
    bool _selectionGuard = false;
    unsigned _generation = 0; // counts ReleaseAll calls
};
