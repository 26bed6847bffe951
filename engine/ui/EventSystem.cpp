#include "engine/ui/EventSystem.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace {

std::vector<Ref<EventSystem>>& Systems()
{
    static std::vector<Ref<EventSystem>> systems;
    return systems;
}

constexpr int kMouseId = -1;

} // namespace

EventSystem::EventSystem(const EventSystem& other)
    : UIBehaviour(other), dragThreshold(other.dragThreshold), doubleClickTime(other.doubleClickTime)
{
}

EventSystem* EventSystem::current()
{
    auto& s = Systems();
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
    if (_selectionGuard) {
        Log::Warning("EventSystem: SetSelectedGameObject called while the selection was changing; ignored");
        return;
    }
    if (_selected.get() == go)
        return;
    _selectionGuard = true;
    GameObject* old = _selected.get();
    _selected = go;
    // The old object learns first, so a field ends its edit before the next one starts.
    ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    ExecuteEvents::Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
    _selectionGuard = false;
}

void EventSystem::HandleEnterExit(Pointer& p, GameObject* hit)
{
    std::vector<GameObject*> chain;
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        chain.push_back(t->gameObject());
    auto inChain = [&](GameObject* go) { return std::find(chain.begin(), chain.end(), go) != chain.end(); };

    std::vector<Ref<GameObject>> old = std::move(p.hovered);
    p.hovered.clear();
    p.data.pointerEnter = hit;
    for (auto& o : old) {
        GameObject* go = o.get();
        if (go && !inChain(go))
            ExecuteEvents::Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& h) { h.OnPointerExit(p.data); });
    }
    for (GameObject* go : chain) {
        bool wasIn = std::any_of(old.begin(), old.end(), [go](const Ref<GameObject>& o) { return o.get() == go; });
        if (!wasIn)
            ExecuteEvents::Execute<IPointerEnterHandler>(go,
                                                         [&](IPointerEnterHandler& h) { h.OnPointerEnter(p.data); });
        p.hovered.push_back(Ref<GameObject>(go));
    }
}

void EventSystem::ProcessPointer(Pointer& p, Vector2 position, bool pressed, bool released)
{
    PointerEventData& d = p.data;
    d.delta = p.seen ? position - d.position : Vector2(0.0f);
    d.position = position;
    p.seen = true;
    GameObject* hit = RaycastUI(position);
    if (p.hovered.empty() ? hit != nullptr : p.hovered.front().get() != hit)
        HandleEnterExit(p, hit);
    d.pointerEnter = hit;

    if (pressed) {
        d.pressPosition = position;
        d.eligibleForClick = true;
        d.dragging = false;
        d.delta = Vector2(0.0f);
        // Pressing outside the selected object's handlers deselects it.
        GameObject* selectTarget = ExecuteEvents::GetHandler<ISelectHandler>(hit);
        if (selectTarget != _selected.get())
            SetSelectedGameObject(nullptr);
        GameObject* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            hit, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        if (!press)
            press = ExecuteEvents::GetHandler<IPointerClickHandler>(hit);
        float now = Time::time();
        if (press && press == p.lastPress.get() && now - p.lastPressTime < doubleClickTime)
            ++d.clickCount;
        else
            d.clickCount = 1;
        p.lastPress = press;
        p.lastPressTime = now;
        p.press = press;
        d.pointerPress = press;
        p.drag = ExecuteEvents::GetHandler<IDragHandler>(hit);
        d.pointerDrag = p.drag.get();
    }

    if (GameObject* drag = p.drag.get(); drag && !pressed) {
        if (!d.dragging && glm::length(position - d.pressPosition) >= dragThreshold) {
            d.dragging = true;
            ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
            if (p.press.get() != drag) {
                if (GameObject* press = p.press.get())
                    ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                d.eligibleForClick = false;
                p.press = nullptr;
                d.pointerPress = nullptr;
            }
        }
        if (d.dragging && d.delta != Vector2(0.0f) && p.drag.get())
            ExecuteEvents::Execute<IDragHandler>(p.drag.get(), [&](IDragHandler& h) { h.OnDrag(d); });
    }

    if (released) {
        if (GameObject* press = p.press.get()) {
            ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            GameObject* clickTarget = ExecuteEvents::GetHandler<IPointerClickHandler>(hit);
            if (d.eligibleForClick && clickTarget == press)
                ExecuteEvents::Execute<IPointerClickHandler>(press,
                                                             [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        }
        if (d.dragging && p.drag.get())
            ExecuteEvents::Execute<IEndDragHandler>(p.drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
        d.dragging = false;
        d.eligibleForClick = false;
        p.press = nullptr;
        p.drag = nullptr;
        d.pointerPress = nullptr;
        d.pointerDrag = nullptr;
    }
}

void EventSystem::Process()
{
    if (GameObject* selected = _selected.get())
        ExecuteEvents::Execute<IUpdateSelectedHandler>(selected, [](IUpdateSelectedHandler& h) { h.OnUpdateSelected(); });

    if (Input::touchCount() > 0) {
        // The mouse pointer leaves while fingers are down.
        if (auto it = _pointers.find(kMouseId); it != _pointers.end()) {
            HandleEnterExit(it->second, nullptr);
            _pointers.erase(it);
        }
        for (const Touch& t : Input::touches()) {
            Pointer& p = _pointers[t.fingerId];
            p.data.pointerId = t.fingerId;
            bool released = t.phase == TouchPhase::ENDED || t.phase == TouchPhase::CANCELED;
            ProcessPointer(p, t.position, t.phase == TouchPhase::BEGAN, released);
            if (released) {
                HandleEnterExit(p, nullptr);
                _pointers.erase(t.fingerId);
            }
        }
        return;
    }
    // Fingers that vanished without an end phase.
    for (auto it = _pointers.begin(); it != _pointers.end();) {
        if (it->first != kMouseId) {
            ProcessPointer(it->second, it->second.data.position, false, true);
            HandleEnterExit(it->second, nullptr);
            it = _pointers.erase(it);
        } else {
            ++it;
        }
    }
    if (!Input::mousePresent()) {
        if (auto it = _pointers.find(kMouseId); it != _pointers.end()) {
            ProcessPointer(it->second, it->second.data.position, false, true);
            HandleEnterExit(it->second, nullptr);
            _pointers.erase(it);
        }
        return;
    }
    Pointer& mouse = _pointers[kMouseId];
    mouse.data.pointerId = kMouseId;
    mouse.data.button = 0;
    ProcessPointer(mouse, Vector2(Input::mousePosition()), Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0));
    Vector2 scroll = Input::mouseScrollDelta();
    if (scroll != Vector2(0.0f)) {
        mouse.data.scrollDelta = scroll;
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(mouse.data.pointerEnter,
                                                        [&](IScrollHandler& h) { h.OnScroll(mouse.data); });
        mouse.data.scrollDelta = Vector2(0.0f);
    }
}

void EventSystem::ReleaseAll()
{
    for (auto& [id, p] : _pointers) {
        if (GameObject* press = p.press.get())
            ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
        if (p.data.dragging && p.drag.get())
            ExecuteEvents::Execute<IEndDragHandler>(p.drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(p.data); });
        p.data.dragging = false;
        HandleEnterExit(p, nullptr);
    }
    _pointers.clear();
    if (!_selectionGuard)
        SetSelectedGameObject(nullptr);
}
