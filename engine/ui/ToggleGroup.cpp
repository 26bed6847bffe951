/*
 * Keeps a list of references to toggles and switches off those that must give way. Toggles
 * register and unregister themselves, and a toggle going on calls NotifyToggleOn after storing its
 * own value. Dead references are dropped whenever the list is edited.
 */
#include "engine/ui/ToggleGroup.h"

#include "engine/ui/Toggle.h"

#include <algorithm>

void ToggleGroup::RegisterToggle(Toggle* toggle)
{
    std::erase_if(_toggles, [](const Ref<Toggle>& t) { return !t; });
    for (auto& t : _toggles)
        if (t.get() == toggle)
            return;
    _toggles.push_back(Ref<Toggle>(toggle));
}

void ToggleGroup::UnregisterToggle(Toggle* toggle)
{
    std::erase_if(_toggles, [toggle](const Ref<Toggle>& t) { return !t || t.get() == toggle; });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const
{
    std::vector<Toggle*> out;
    for (auto& t : _toggles)
        if (t && t->isOn())
            out.push_back(t.get());
    return out;
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify)
{
    // A listener may register or unregister toggles, so the loop runs over a copy of the list.
    std::vector<Ref<Toggle>> snapshot = _toggles;
    for (auto& t : snapshot)
        if (t && t.get() != toggle && t->isOn()) {
            t->_isOn = false;
            t->UpdateGraphic();
            if (notify)
                t->onValueChanged.Invoke(false);
        }
}

void ToggleGroup::SetAllTogglesOff(bool notify)
{
    std::vector<Ref<Toggle>> snapshot = _toggles;
    for (auto& t : snapshot)
        if (t && t->isOn()) {
            // Written directly, since Toggle::Set would refuse to switch off the last one while
            // allowSwitchOff is false.
            t->_isOn = false;
            t->UpdateGraphic();
            if (notify)
                t->onValueChanged.Invoke(false);
        }
}
