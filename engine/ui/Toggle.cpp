/*
 * Requests to change the value go through Set, which checks the group's rule, stores the value,
 * has the group switch the others off, updates the graphic and notifies last. A group switching
 * this toggle off writes the value itself, without Set. Enabling and disabling add the toggle to
 * the group's list and take it out.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

Toggle::Toggle(const Toggle& other)
    : Selectable(other), graphic(other.graphic), onValueChanged(other.onValueChanged), _isOn(other._isOn),
      _group(other._group)
{
}

void Toggle::Awake() { UpdateGraphic(); }

// The check mark may have been set after the toggle woke.
void Toggle::Start() { UpdateGraphic(); }

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    if (ToggleGroup* g = _group.get())
        g->RegisterToggle(this);
    UpdateGraphic();
}

void Toggle::OnDisable()
{
    if (ToggleGroup* g = _group.get())
        g->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::SetGroup(ToggleGroup* group)
{
    if (ToggleGroup* old = _group.get())
        old->UnregisterToggle(this);
    _group = group;
    if (group && isActiveAndEnabled()) {
        group->RegisterToggle(this);
        if (_isOn)
            group->NotifyToggleOn(this);
    }
}

void Toggle::Set(bool on, bool notify)
{
    if (_isOn == on)
        return;
    ToggleGroup* g = _group.get();
    bool grouped = g && g->isActiveAndEnabled() && isActiveAndEnabled();
    if (grouped && !on && !g->allowSwitchOff) {
        // The last toggle on stays on.
        bool othersOn = false;
        // With A and B on, B may go off; with only B on, the loop finds no other and the request
        // is dropped.
        for (Toggle* t : g->ActiveToggles())
            othersOn = othersOn || t != this;
        if (!othersOn)
            return;
    }
    // Stored before the group is told, so listeners of the toggles it switches off already read
    // the new value here.
    _isOn = on;
    if (grouped && on)
        g->NotifyToggleOn(this, notify);
    UpdateGraphic();
    if (notify)
        onValueChanged.Invoke(_isOn);
}

void Toggle::UpdateGraphic()
{
    if (Graphic* g = graphic.get())
        g->SetEnabled(_isOn);
}

void Toggle::OnPointerClick(PointerEventData& data)
{
    if (data.button != 0 || !IsActive() || !IsInteractable())
        return;
    SetIsOn(!_isOn);
}
