#include "windows/configuration/ConfigurationTabs.h"

#include "engine/ui/Toggle.h"

bool ConfigurationTabs::IsCurrentTabActive() const
{
    return toggleCurrentTab && toggleCurrentTab->isOn();
}

void ConfigurationTabs::OnDisable()
{
    // The edit tab first: in an exclusive group the last tab on cannot be
    // switched off by itself, so the others go off through the group.
    if (toggleEditWindow)
        toggleEditWindow->SetIsOn(true);
    if (toggleCustomLinesWindow)
        toggleCustomLinesWindow->SetIsOn(false);
    if (toggleManagementWindow)
        toggleManagementWindow->SetIsOn(false);
}
