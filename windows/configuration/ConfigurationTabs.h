#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class TicketContentOnline;
class Toggle;
class WindowManagement;

// The tab bar of the current client: edit, management and custom lines.
// Hiding the bar puts it back on the edit tab, so it always reopens there.
class ConfigurationTabs : public Behaviour {
public:
    Ref<Toggle> toggleEditWindow;
    Ref<Toggle> toggleManagementWindow;
    Ref<Toggle> toggleCustomLinesWindow;
    // The management panel's selector of the current client's list (off:
    // the list of configurations assigned to no client).
    Ref<Toggle> toggleCurrentTab;
    Ref<WindowManagement> windowManagement;
    Ref<TicketContentOnline> ticketContentOnline;

    bool IsCurrentTabActive() const;

    // The management tab's check: re-login and synchronisation, then the
    // list the selector chooses (after message 511 when the synchronisation
    // took a configuration from the client). The try-again button runs it too.
    void CheckTabSelected();
    // Bound to both list selectors: the one switched on runs the check.
    void ListSelectorChange(bool on);
    // The Move button: the checked rows of the list shown go to the chosen client.
    void ReassingConfigurations();

    void SyncronizeCallback(bool changed);

protected:
    void OnDisable() override;

private:
    void FillList();
};
