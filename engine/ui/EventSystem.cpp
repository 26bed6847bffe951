/*
 * Turns each frame's touch or mouse state into handler calls on UI objects. Process chooses the
 * pointers and passes them to ProcessPointer, which ray casts, updates the hover through
 * HandleEnterExit, then runs press, drag and release in that order. Handlers may switch this
 * component off or destroy it in the middle of a call, so the routing tests p.ended and Process
 * also compares the generation. ReleaseAll changes both, and a false return travels up the calls
 * to stop the frame.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <utility>

namespace {

// Kept in the order of enabling, since OnEnable appends; a system switched off and on again goes
// to the back.
std::vector<Ref<EventSystem>>& Systems()
{
    static std::vector<Ref<EventSystem>> systems;
    return systems;
}

// Key of the mouse in _pointers beside the finger ids; the sweep for vanished fingers skips it.
constexpr int kMouseId = -1;

} // namespace

// Copies the settings only. Pointers are held by shared_ptr, so copying the map would make both
// systems route the same Pointer objects.
EventSystem::EventSystem(const EventSystem& other)
    : UIBehaviour(other), dragThreshold(other.dragThreshold), doubleClickTime(other.doubleClickTime)
{
}

EventSystem* EventSystem::current()
{
    auto& s = Systems();
    // Dead references go first, because the loop below dereferences each entry without a check.
    std::erase_if(s, [](const Ref<EventSystem>& e) { return !e; });
    for (auto& e : s)
        if (e->isActiveAndEnabled())
            return e.get();
    return nullptr;
}

void EventSystem::OnEnable() { Systems().push_back(Ref<EventSystem>(this)); }

void EventSystem::OnDisable()
{
    ReleaseAll();
    std::erase_if(Systems(), [this](const Ref<EventSystem>& e) { return !e || e.get() == this; });
}

void EventSystem::Update()
{
    // With several systems enabled only one routes, so input isn't delivered twice.
    if (current() == this)
        Process();
}

GameObject* EventSystem::RaycastUI(Vector2 screenPosition)
{
    for (Canvas* c : Canvas::CanvasesTopmostFirst())
        if (Graphic* g = c->Raycast(screenPosition))
            return g->gameObject();
    return nullptr;
}

bool EventSystem::IsPointerOverUI(Vector2 screenPosition) { return RaycastUI(screenPosition) != nullptr; }

bool EventSystem::IsPointerOverGameObject() const
{
    if (Input::touchCount() > 0) {
        for (const Touch& t : Input::touches())
            if (IsPointerOverUI(t.position))
                return true;
        return false;
    }
    return Input::mousePresent() && IsPointerOverUI(Vector2(Input::mousePosition()));
}

void EventSystem::SetSelectedGameObject(GameObject* go)
{
    // Set while OnDeselect or OnSelect runs: a handler that selects something else is refused, so
    // the pair of calls can't nest.
    if (_selectionGuard) {
        Log::Warning("EventSystem: SetSelectedGameObject called while the selection was changing; ignored");
        return;
    }
    if (_selected.get() == go)
        return;
    // Either handler may destroy this event system; the guard is then left alone, as the member no
    // longer exists.
    Ref<EventSystem> self(this);
    _selectionGuard = true;
    Ref<GameObject> old = _selected;
    Ref<GameObject> next(go);
    // Changed before both calls, so an OnDeselect handler already reads the new selection.
    _selected = go;
    // The old object learns first, so a field ends its edit before the next one starts.
    ExecuteEvents::Execute<IDeselectHandler>(old.get(), [](IDeselectHandler& h) { h.OnDeselect(); });
    ExecuteEvents::Execute<ISelectHandler>(next.get(), [](ISelectHandler& h) { h.OnSelect(); });
    if (self)
        _selectionGuard = false;
}

bool EventSystem::HandleEnterExit(Pointer& p, GameObject* hit)
{
    // Moving from button A to its sibling B under panel P gives old = [A, P] and chain = [B, P]: A
    // gets an exit, B an enter, and P neither.
    std::vector<Ref<GameObject>> chain;
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        chain.emplace_back(t->gameObject());
    auto inChain = [&](GameObject* go) {
        return std::any_of(chain.begin(), chain.end(), [go](const Ref<GameObject>& c) { return c.get() == go; });
    };

    std::vector<Ref<GameObject>> old = std::move(p.hovered);
    p.hovered.clear();
    p.data.pointerEnter = hit;
    // Each object is read when its turn comes: a handler may destroy the next one.
    for (const Ref<GameObject>& o : old) {
        GameObject* go = o.get();
        if (!go || inChain(go))
            continue;
        ExecuteEvents::Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& h) { h.OnPointerExit(p.data); });
        if (p.ended)
            return false;
    }
    for (const Ref<GameObject>& ref : chain) {
        GameObject* go = ref.get();
        if (!go)
            continue;
        bool wasIn = std::any_of(old.begin(), old.end(), [go](const Ref<GameObject>& o) { return o.get() == go; });
        if (!wasIn) {
            ExecuteEvents::Execute<IPointerEnterHandler>(go,
                                                         [&](IPointerEnterHandler& h) { h.OnPointerEnter(p.data); });
            if (p.ended)
                return false;
        }
        // Tested again because the enter handler may have destroyed the object. Objects that stay
        // hovered are added too, which keeps the hit at the front, where ProcessPointer compares
        // it.
        if (ref)
            p.hovered.push_back(ref);
    }
    return true;
}

bool EventSystem::ProcessPointer(Pointer& p, Vector2 position, bool pressed, bool released)
{
    PointerEventData& d = p.data;
    // The first sample has no earlier position to subtract, so it reports no movement.
    d.delta = p.seen ? position - d.position : Vector2(0.0f);
    d.position = position;
    p.seen = true;
    // Read as a Ref from here on: any handler below may destroy it.
    Ref<GameObject> hit(RaycastUI(position));
    if (p.hovered.empty() ? hit.get() != nullptr : p.hovered.front().get() != hit.get())
        if (!HandleEnterExit(p, hit.get()))
            return false;
    // Set again because HandleEnterExit is skipped for an unchanged hit, and its handlers may have
    // destroyed the object.
    d.pointerEnter = hit;

    if (pressed) {
        d.pressPosition = position;
        d.eligibleForClick = true;
        d.dragging = false;
        d.delta = Vector2(0.0f);
        // Pressing outside the selected object's handlers deselects it.
        GameObject* selectTarget = ExecuteEvents::GetHandler<ISelectHandler>(hit.get());
        // This only clears the old selection; the new target isn't selected here. Pressing inside
        // the selected object finds the same target and leaves it selected.
        if (selectTarget != _selected.get()) {
            SetSelectedGameObject(nullptr);
            if (p.ended)
                return false;
        }
        Ref<GameObject> press(ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            hit.get(), [&](IPointerDownHandler& h) { h.OnPointerDown(d); }));
        if (p.ended)
            return false;
        // An object with a click handler but no down handler still becomes the press, otherwise
        // the release could not click it.
        if (!press)
            press = ExecuteEvents::GetHandler<IPointerClickHandler>(hit.get());
        float now = Time::time();
        // Each press is compared with the one before it. At a doubleClickTime of 0.3, presses on
        // one object at 1.0, 1.2 and 1.4 seconds count 1, 2, 3; one at 1.8 starts again at 1.
        if (press && press.get() == p.lastPress.get() && now - p.lastPressTime < doubleClickTime)
            ++d.clickCount;
        else
            d.clickCount = 1;
        p.lastPress = press;
        p.lastPressTime = now;
        p.press = press;
        d.pointerPress = press;
        p.drag = ExecuteEvents::GetHandler<IDragHandler>(hit.get());
        d.pointerDrag = p.drag;
    }

    if (GameObject* drag = p.drag.get(); drag && !pressed) {
        // Measured from the press, not from the last frame, so slow movement adds up. With a
        // threshold of 10, an offset of (3, 4) is 5 and waits; (6, 8) is 10 and begins the drag.
        if (!d.dragging && glm::length(position - d.pressPosition) >= dragThreshold) {
            d.dragging = true;
            ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
            if (p.ended)
                return false;
            // An object that took both press and drag keeps its press, and can still be clicked on
            // release. Otherwise the up is sent here and the press cleared, so the release below
            // sends neither a second up nor a click.
            if (p.press.get() != p.drag.get()) {
                if (GameObject* press = p.press.get()) {
                    ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                    if (p.ended)
                        return false;
                }
                d.eligibleForClick = false;
                p.press = nullptr;
                d.pointerPress = nullptr;
            }
        }
        // p.drag is read again since OnBeginDrag may have destroyed it. A pointer held still sends
        // no drag calls.
        if (d.dragging && d.delta != Vector2(0.0f) && p.drag.get()) {
            ExecuteEvents::Execute<IDragHandler>(p.drag.get(), [&](IDragHandler& h) { h.OnDrag(d); });
            if (p.ended)
                return false;
        }
    }

    if (released) {
        if (GameObject* press = p.press.get()) {
            ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            if (p.ended)
                return false;
            // Compares handlers, not hit objects: pressing a button's label and releasing over its
            // icon both lead to the button, so it is clicked.
            GameObject* clickTarget = ExecuteEvents::GetHandler<IPointerClickHandler>(hit.get());
            if (d.eligibleForClick && clickTarget && clickTarget == p.press.get()) {
                ExecuteEvents::Execute<IPointerClickHandler>(clickTarget,
                                                             [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
                if (p.ended)
                    return false;
            }
        }
        if (d.dragging && p.drag.get()) {
            ExecuteEvents::Execute<IEndDragHandler>(p.drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
            if (p.ended)
                return false;
        }
        // lastPress and lastPressTime are kept, as the next press needs them for its click count.
        d.dragging = false;
        d.eligibleForClick = false;
        p.press = nullptr;
        p.drag = nullptr;
        d.pointerPress = nullptr;
        d.pointerDrag = nullptr;
    }
    return true;
}

EventSystem::PointerPtr EventSystem::PointerFor(int id)
{
    PointerPtr& slot = _pointers[id];
    if (!slot) {
        slot = std::make_shared<Pointer>();
        slot->data.pointerId = id;
    }
    return slot;
}

bool EventSystem::EndPointer(const PointerPtr& p, bool release)
{
    // Replays the last known position as a release, so a held press or drag gets its closing
    // calls.
    if (release && !ProcessPointer(*p, p->data.position, false, true))
        return false;
    if (!HandleEnterExit(*p, nullptr))
        return false;
    // Erases the entry only while the id still belongs to this pointer, not to another one stored
    // under it meanwhile.
    if (auto it = _pointers.find(p->data.pointerId); it != _pointers.end() && it->second == p)
        _pointers.erase(it);
    return true;
}

void EventSystem::Process()
{
    // Whatever a handler does to this event system (switching it off, even
    // destroying it) ends the routing of this frame's input.
    Ref<EventSystem> self(this);
    // Comparing counts also catches a handler that switches the system off and on again, which a
    // test of the enabled state would miss.
    const unsigned generation = _generation;
    auto stopped = [&] { return !self || _generation != generation; };

    if (GameObject* selected = _selected.get()) {
        ExecuteEvents::Execute<IUpdateSelectedHandler>(selected, [](IUpdateSelectedHandler& h) { h.OnUpdateSelected(); });
        if (stopped())
            return;
    }

    if (Input::touchCount() > 0) {
        // The mouse pointer leaves while fingers are down.
        if (auto it = _pointers.find(kMouseId); it != _pointers.end())
            if (PointerPtr mouse = it->second; !EndPointer(mouse, false) || stopped())
                return;
        for (const Touch& t : Input::touches()) {
            PointerPtr p = PointerFor(t.fingerId);
            bool released = t.phase == TouchPhase::ENDED || t.phase == TouchPhase::CANCELED;
            if (!ProcessPointer(*p, t.position, t.phase == TouchPhase::BEGAN, released) || stopped())
                return;
            // ProcessPointer has already sent the release, so only the exits remain.
            if (released && (!EndPointer(p, false) || stopped()))
                return;
        }
        return;
    }
    // Fingers that vanished without an end phase.
    std::vector<PointerPtr> vanished;
    // Collected first because EndPointer erases from _pointers, which would invalidate the
    // iterator of this loop.
    for (const auto& entry : _pointers)
        if (entry.first != kMouseId)
            vanished.push_back(entry.second);
    for (const PointerPtr& p : vanished)
        if (!EndPointer(p, true) || stopped())
            return;
    if (!Input::mousePresent()) {
        // Runs once when the mouse goes away; the entry is then erased, and later frames find
        // nothing to end.
        if (auto it = _pointers.find(kMouseId); it != _pointers.end()) {
            PointerPtr mouse = it->second;
            EndPointer(mouse, true);
        }
        return;
    }
    PointerPtr mouse = PointerFor(kMouseId);
    mouse->data.button = 0;
    if (!ProcessPointer(*mouse, Vector2(Input::mousePosition()), Input::GetMouseButtonDown(0),
                        Input::GetMouseButtonUp(0)) ||
        stopped())
        return;
    Vector2 scroll = Input::mouseScrollDelta();
    if (scroll != Vector2(0.0f)) {
        // Filled in for this call only, so later events of the mouse carry no scroll.
        mouse->data.scrollDelta = scroll;
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(mouse->data.pointerEnter.get(),
                                                        [&](IScrollHandler& h) { h.OnScroll(mouse->data); });
        mouse->data.scrollDelta = Vector2(0.0f);
    }
}

void EventSystem::ReleaseAll()
{
    // Taken out first: a handler called below may switch this event system
    // on and off again, or start routing afresh.
    Ref<EventSystem> self(this);
    std::map<int, PointerPtr> pointers = std::exchange(_pointers, {});
    ++_generation;
    // All pointers are marked before any handler runs, so a ProcessPointer call interrupted
    // further up the stack stops when control returns to it.
    for (const auto& entry : pointers)
        entry.second->ended = true;
    for (const auto& entry : pointers) {
        Pointer& p = *entry.second;
        if (GameObject* press = p.press.get())
            ExecuteEvents::Execute<IPointerUpHandler>(press, [&p](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
        if (p.data.dragging && p.drag.get())
            ExecuteEvents::Execute<IEndDragHandler>(p.drag.get(), [&p](IEndDragHandler& h) { h.OnEndDrag(p.data); });
        p.data.dragging = false;
        p.press = nullptr;
        p.drag = nullptr;
        p.data.pointerPress = nullptr;
        p.data.pointerDrag = nullptr;
        p.data.pointerEnter = nullptr;
        std::vector<Ref<GameObject>> hovered = std::move(p.hovered);
        p.hovered.clear();
        for (const Ref<GameObject>& o : hovered)
            if (GameObject* go = o.get())
                ExecuteEvents::Execute<IPointerExitHandler>(go,
                                                            [&p](IPointerExitHandler& h) { h.OnPointerExit(p.data); });
    }
    // With the guard set, this was reached from a selection handler, and the call would only be
    // refused with a warning.
    if (self && !_selectionGuard)
        SetSelectedGameObject(nullptr);
}
