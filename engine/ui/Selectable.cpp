/*
 * Combines pointer, press, selection and interactability flags into one state and tints a graphic
 * to match. Event handlers change their flag first and then call UpdateTransition, which works the
 * state out afresh. Changes to interactability, its own or a canvas group's, meet in
 * OnCanvasGroupChanged.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

Selectable::Selectable(const Selectable& other)
    : UIBehaviour(other), IPointerEnterHandler(other), IPointerExitHandler(other), IPointerDownHandler(other),
      IPointerUpHandler(other), ISelectHandler(other), IDeselectHandler(other), transition(other.transition),
      targetGraphic(other.targetGraphic), _interactable(other._interactable), _colors(other._colors)
{
}

bool Selectable::IsInteractable() const
{
    return _interactable && CanvasGroup::GroupAllowsInteraction(gameObject());
}

void Selectable::SetInteractable(bool interactable)
{
    if (_interactable == interactable)
        return;
    _interactable = interactable;
    // Shares the group's path, so the press, the selection and the tint are brought up to date in
    // the same way.
    OnCanvasGroupChanged();
}

void Selectable::OnCanvasGroupChanged()
{
    if (!IsInteractable()) {
        // A press left set would show as pressed again once the control is re-enabled. The hover
        // flag is kept, so the highlight can return if the pointer is still inside.
        _pointerDown = false;
        // Clears the selection only when it is this control's own, leaving another control's focus
        // alone.
        if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
            es->SetSelectedGameObject(nullptr);
    }
    UpdateTransition();
}

void Selectable::SetColors(const ColorBlock& colors)
{
    _colors = colors;
    UpdateTransition();
}

// The order of the tests is the priority. A primary press also selects the control, so pressed has
// to be tested before selected to be visible.
Selectable::SelectionState Selectable::currentSelectionState() const
{
    if (!IsInteractable())
        return SelectionState::DISABLED;
    if (_pointerDown)
        return SelectionState::PRESSED;
    if (_selected)
        return SelectionState::SELECTED;
    if (_pointerInside)
        return SelectionState::HIGHLIGHTED;
    return SelectionState::NORMAL;
}

void Selectable::UpdateTransition()
{
    // The found graphic is stored in the public field, so later calls use it without searching
    // again until the reference becomes empty.
    if (!targetGraphic)
        targetGraphic = gameObject()->GetComponent<Graphic>();
    Graphic* g = targetGraphic.get();
    if (!g || transition != Transition::COLOR_TINT)
        return;
    Vector4 c = _colors.normalColor;
    switch (currentSelectionState()) {
    case SelectionState::NORMAL: c = _colors.normalColor; break;
    case SelectionState::HIGHLIGHTED: c = _colors.highlightedColor; break;
    case SelectionState::PRESSED: c = _colors.pressedColor; break;
    case SelectionState::SELECTED: c = _colors.selectedColor; break;
    case SelectionState::DISABLED: c = _colors.disabledColor; break;
    }
    // The multiplier scales alpha together with the colour channels.
    g->tint = c * _colors.colorMultiplier;
}

void Selectable::Select()
{
    if (EventSystem* es = EventSystem::current())
        es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerEnter(PointerEventData&)
{
    // Recorded even when the control is not interactable, so the state is right once it becomes
    // so.
    _pointerInside = true;
    UpdateTransition();
}

void Selectable::OnPointerExit(PointerEventData&)
{
    _pointerInside = false;
    UpdateTransition();
}

void Selectable::OnPointerDown(PointerEventData& data)
{
    if (data.button != 0 || !IsInteractable())
        return;
    Select();
    _pointerDown = true;
    UpdateTransition();
}

void Selectable::OnPointerUp(PointerEventData& data)
{
    // Interactability is not checked here: a release must end the press whatever has happened
    // since it began.
    if (data.button != 0)
        return;
    _pointerDown = false;
    UpdateTransition();
}

void Selectable::OnSelect()
{
    _selected = true;
    UpdateTransition();
}

void Selectable::OnDeselect()
{
    _selected = false;
    UpdateTransition();
}

void Selectable::OnEnable() { UpdateTransition(); }

void Selectable::OnDisable()
{
    // No exit, release or deselect event is relied on to clear these flags, so the control starts
    // plain when it is enabled again.
    _pointerInside = false;
    _pointerDown = false;
    _selected = false;
    UpdateTransition();
}
