/*
 * Leads the management tab from a check to a filled list: CheckTabSelected starts the
 * synchronisation, SyncronizeCallback takes its result and may show a message, and FillList loads
 * the list the selector points to. Both waits end in callbacks that test a Ref first, since the
 * bar may be gone by then.
 */
#include "windows/configuration/ConfigurationTabs.h"

#include "engine/log/Log.h"
#include "engine/ui/Toggle.h"
#include "services/hub/Managers.h"
#include "services/messages/MessageManager.h"
#include "windows/management/TicketContentOnline.h"
#include "windows/management/WindowManagement.h"

bool ConfigurationTabs::IsCurrentTabActive() const
{
    // Without a toggle this is false, which selects the list of unassigned configurations.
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

void ConfigurationTabs::CheckTabSelected()
{
    if (!windowManagement) {
        Log::Warning("ConfigurationTabs no asignado windowManagement");
        return;
    }
    Ref<ConfigurationTabs> self(this);
    windowManagement->SyncronizeData([self](bool changed) {
        if (self)
            self->SyncronizeCallback(changed);
    });
}

void ConfigurationTabs::ListSelectorChange(bool on)
{
    // Changing selectors reports one toggle off and the other on; reacting only to "on" gives one
    // check, not two.
    if (on)
        CheckTabSelected();
}

void ConfigurationTabs::SyncronizeCallback(bool changed)
{
    MessageManager* messages = Managers::instance ? Managers::instance->messages.get() : nullptr;
    // The list is filled at once when there is nothing to tell or no way to tell it; otherwise it
    // waits for the message's callback.
    if (!changed || !messages) {
        FillList();
        return;
    }
    Ref<ConfigurationTabs> self(this);
    messages->PopupInfo([self] {
        if (self)
            self->FillList();
    }, messages->GetMessage(511));
}

void ConfigurationTabs::FillList()
{
    if (!ticketContentOnline) {
        Log::Warning("ConfigurationTabs no asignado ticketContentOnline");
        return;
    }
    if (!ticketContentOnline->isActiveAndEnabled())
        return; // the tab was left meanwhile: its next showing checks again
    // The selector is read now, not when the check began, so a change made during the
    // synchronisation decides which list appears.
    if (IsCurrentTabActive())
        ticketContentOnline->PopulateCurrentProjectConfiguration();
    else
        ticketContentOnline->PopulateNotAssigned();
}

void ConfigurationTabs::ReassingConfigurations()
{
    if (!ticketContentOnline) {
        Log::Warning("ConfigurationTabs no asignado ticketContentOnline");
        return;
    }
    // The same test as in FillList, so the move applies to the list the selector shows.
    if (IsCurrentTabActive())
        ticketContentOnline->ReassingAssignedConfigurations();
    else
        ticketContentOnline->ReassingNotAssignedConfigurations();
}
