/*
 * Routes one press of Return or keypad Enter to a single button. Components join the static list
 * _live in OnEnable and leave it in OnDisable. In Update, the first eligible component to see the
 * key ranks the listed ones by canvas and sibling path, stamps them with the frame number and
 * clicks the winner's button. That stamp makes the other components' Update return early in the
 * same frame.
 */
#include "services/widgets/ConfirmDeleteKeyboard.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// Where a component stands for the Return key: the rank of its root canvas
// (0 = topmost) and its path of sibling indices below that canvas.
struct Place {
    int canvasRank = INT_MAX;
    std::vector<int> path;
};

Place PlaceOf(const ConfirmDeleteKeyboard* component, const std::vector<Canvas*>& canvases)
{
    Place place;
    Transform* root = nullptr;
    // The walk goes on to the top of the hierarchy, so the outermost root canvas is the one kept.
    for (Transform* t = component->transform(); t; t = t->parent())
        if (Canvas* canvas = t->gameObject()->GetComponent<Canvas>(); canvas && canvas->isRootCanvas())
            root = t;
    if (!root)
        return place;
    auto it = std::find(canvases.begin(), canvases.end(), root->gameObject()->GetComponent<Canvas>());
    if (it == canvases.end())
        return place;
    place.canvasRank = static_cast<int>(it - canvases.begin());
    for (Transform* t = component->transform(); t != root; t = t->parent())
        place.path.push_back(t->GetSiblingIndex());
    // Indices were gathered from the component upwards; reversed, they compare from the canvas
    // down.
    std::reverse(place.path.begin(), place.path.end());
    return place;
}

// Whether `a` lies over `b`.
bool Above(const Place& a, const Place& b)
{
    if (a.canvasRank != b.canvasRank)
        return a.canvasRank < b.canvasRank;
    // Vectors compare element by element: {2, 0} lies over {1, 5}, and a child {1, 0} over its
    // parent {1}.
    return a.path > b.path;
}

} // namespace

// Only the Behaviour part is copied; both frame stamps start at -1, so a copy does not inherit the
// source's decision.
ConfirmDeleteKeyboard::ConfirmDeleteKeyboard(const ConfirmDeleteKeyboard& other) : Behaviour(other) {}

ConfirmDeleteKeyboard* ConfirmDeleteKeyboard::Topmost()
{
    return TopmostShownBefore(INT64_MAX);
}

ConfirmDeleteKeyboard* ConfirmDeleteKeyboard::TopmostShownBefore(std::int64_t frame)
{
    // Dead references go first, because the loop below dereferences each entry unchecked.
    std::erase_if(_live, [](const Ref<ConfirmDeleteKeyboard>& r) { return !r; });
    const std::vector<Canvas*> canvases = Canvas::CanvasesTopmostFirst();
    ConfirmDeleteKeyboard* best = nullptr;
    Place bestPlace;
    for (const Ref<ConfirmDeleteKeyboard>& r : _live) {
        ConfirmDeleteKeyboard* c = r.get();
        if (!c->isActiveAndEnabled() || c->_enabledFrame >= frame)
            continue;
        Place place = PlaceOf(c, canvases);
        if (!best || Above(place, bestPlace)) {
            best = c;
            bestPlace = std::move(place);
        }
    }
    return best;
}

void ConfirmDeleteKeyboard::OnEnable()
{
    _enabledFrame = Time::frameCount();
    _live.push_back(this);
}

void ConfirmDeleteKeyboard::OnDisable()
{
    std::erase_if(_live, [this](const Ref<ConfirmDeleteKeyboard>& r) { return !r || r.get() == this; });
}

void ConfirmDeleteKeyboard::Update()
{
    if (!Input::GetKeyDown(KeyCode::RETURN) && !Input::GetKeyDown(KeyCode::KEYPAD_ENTER))
        return;
    const std::int64_t frame = Time::frameCount();
    // The first component to see this Return decides for all of them; one
    // shown in this frame takes no part.
    if (_enabledFrame == frame || _decidedFrame == frame)
        return;
    ConfirmDeleteKeyboard* winner = TopmostShownBefore(frame);
    // Stamping ends before Click, whose listeners may enable or disable components and so change
    // _live.
    for (const Ref<ConfirmDeleteKeyboard>& r : _live)
        if (r)
            r->_decidedFrame = frame;
    if (!winner)
        return;
    Button* button = winner->gameObject()->GetComponent<Button>();
    if (button && button->IsInteractable())
        button->Click();
}
