/*
 * Drives the current client's list selector and holds the switching and styling helpers that
 * TabNotAssignedSelector also uses.
 */
#include "windows/configuration/TabCurrentSelector.h"

#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "services/look/WindowStyle.h"
#include "engine/ui/ToggleGroup.h"

void TabCurrentSelector::StyleCaption(Text* caption, bool on)
{
    if (!caption)
        return;
    caption->fontStyle = on ? FontStyle::BOLD : FontStyle::NORMAL;
    caption->characterSpacing = on ? WindowStyle::kBoldCaptionSpacing : 0.0f;
}

void TabCurrentSelector::Switch(Toggle* toggle, bool on)
{
    if (!toggle)
        return;
    ToggleGroup* group = toggle->group();
    const bool allowed = group && group->allowSwitchOff;
    // Switching off is allowed only for this one change; the group's own setting is put back
    // afterwards.
    if (group)
        group->allowSwitchOff = true;
    toggle->SetIsOn(on);
    if (group)
        group->allowSwitchOff = allowed;
}

void TabCurrentSelector::OnEnable()
{
    // Going off first makes the later "on" a real change, even if the toggle was left on.
    // toggleState is reset in between, or OnValueChange(true) could be ignored as a repeat.
    Switch(toggle.get(), false);
    toggleState = false;
    StyleCaption(texto.get(), false);
    Switch(toggle.get(), true);
}

void TabCurrentSelector::OnDisable()
{
    Switch(toggle.get(), false);
    toggleState = false;
    StyleCaption(texto.get(), false);
}

void TabCurrentSelector::OnValueChange(bool value)
{
    if (value == toggleState)
        return;
    toggleState = value;
    StyleCaption(texto.get(), value);
}
