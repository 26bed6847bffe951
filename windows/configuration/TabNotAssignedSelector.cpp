/*
 * Switches the unassigned list's selector off at each showing and styles its caption on later
 * changes.
 */
#include "windows/configuration/TabNotAssignedSelector.h"

#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "services/look/WindowStyle.h"
#include "windows/configuration/TabCurrentSelector.h"

void TabNotAssignedSelector::OnEnable()
{
    TabCurrentSelector::Switch(toggle.get(), false);
    // Set directly, so the next "on" counts as a change.
    toggleState = false;
    TabCurrentSelector::StyleCaption(texto.get(), false);
}

void TabNotAssignedSelector::OnValueChange(bool value)
{
    if (value == toggleState)
        return;
    toggleState = value;
    TabCurrentSelector::StyleCaption(texto.get(), value);
}
