/*
 * Shows one step of the configuration window at a time: zone folders, client folders or the tab
 * bar. The session's currentConfigurationWindow records the panel on show, and the breadcrumb's
 * calls compare against it, adjust the session's zone and project, and go through SwitchTo.
 * InitializeWindow comes first and hides everything; one of the two Enable methods then opens the
 * window, and OnDisable hides the recorded panel and forgets it.
 */
#include "windows/configuration/WindowConfiguration.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "services/hub/Managers.h"
#include "services/localization/LocalizedText.h"
#include "services/messages/MessageManager.h"
#include "services/session/SessionManager.h"
#include "windows/configuration/BreadcrumbActions.h"
#include "windows/management/FiltersOnlineDropdown.h"

namespace {

void Show(const Ref<GameObject>& go, bool show)
{
    if (go)
        go->SetActive(show);
}

} // namespace

SessionManager* WindowConfiguration::Session() const
{
    // The hub is asked only while nothing is cached, so this also works before InitializeWindow.
    if (cachedSessionManager)
        return cachedSessionManager.get();
    if (Managers* hub = Managers::instance.get())
        return hub->sessionManager.get();
    return nullptr;
}

void WindowConfiguration::InitializeWindow()
{
    cachedManagers = Managers::instance;
    if (cachedManagers)
        cachedSessionManager = cachedManagers->sessionManager;
    Show(zoneFolders, false);
    Show(peopleFolders, false);
    Show(tabsEdit, false);
    Show(tabsManagement, false);
    Show(tabs, false);
    gameObject()->SetActive(false);
    for (const Ref<LocalizedText>& label : {tabClienteActual, tabSinCliente, reasignarClienteLabel})
        if (label)
            label->InicializacionManual();
    if (filtersOnlineDropdown)
        filtersOnlineDropdown->InitializeFilters();
}

void WindowConfiguration::EnableWindowFolders()
{
    // Rebuilds the text without navigating, so the panel is chosen by the lines below and not by
    // the breadcrumb.
    if (breadcrumbs)
        breadcrumbs->InitializeBreadcrumb();
    Show(zoneFolders, true);
    if (SessionManager* session = Session())
        session->currentConfigurationWindow = zoneFolders;
    // The window goes on last, with its panel already shown and recorded.
    gameObject()->SetActive(true);
}

void WindowConfiguration::EnableWindowTabs()
{
    if (breadcrumbs)
        breadcrumbs->InitializeBreadcrumb();
    Show(tabsEdit, true);
    Show(tabs, true);
    // The tab bar is the recorded panel, not tabsEdit; ChangeFilterPeopleSelected compares with
    // the same one.
    if (SessionManager* session = Session())
        session->currentConfigurationWindow = tabs;
    gameObject()->SetActive(true);
}

void WindowConfiguration::SwitchTo(GameObject* panel)
{
    SessionManager* session = Session();
    GameObject* previous = session ? session->currentConfigurationWindow.get() : nullptr;
    if (panel)
        panel->SetActive(true);
    // The comparison keeps a panel that is already current from being hidden right after it was
    // shown.
    if (previous && previous != panel)
        previous->SetActive(false);
    if (session)
        session->currentConfigurationWindow = panel;
}

void WindowConfiguration::ResetFilter()
{
    SessionManager* session = Session();
    // Already at the zone folders: nothing switches, and the session's zone and project stay as
    // they are.
    if (session && session->currentConfigurationWindow.get() == zoneFolders.get())
        return;
    if (session) {
        // Cleared before the switch, so whatever runs when the panel appears finds no old choice.
        session->currentZone.reset();
        session->currentProject.reset();
    }
    SwitchTo(zoneFolders.get());
}

void WindowConfiguration::ChangeFilterZoneSelected()
{
    SessionManager* session = Session();
    if (session && session->currentConfigurationWindow.get() == peopleFolders.get())
        return;
    // Only the project is dropped: from the tabs of a client, this step leads back to the client
    // folders of the same zone, which fill from currentZone.
    if (session)
        session->currentProject.reset();
    SwitchTo(peopleFolders.get());
}

void WindowConfiguration::ChangeFilterPeopleSelected()
{
    SessionManager* session = Session();
    if (session && session->currentConfigurationWindow.get() == tabs.get())
        return;
    // SwitchTo handles a single panel, so the edit panel is shown separately. It matches the tab
    // bar, which returns to the edit tab when hidden.
    Show(tabsEdit, true);
    SwitchTo(tabs.get());
}

void WindowConfiguration::OnDisable()
{
    SessionManager* session = Session();
    if (!session)
        return;
    // Without this the old panel would still be on at the next opening, beside the one that
    // opening shows.
    if (GameObject* current = session->currentConfigurationWindow.get())
        current->SetActive(false);
    session->currentConfigurationWindow = nullptr;
}

void WindowConfiguration::ExitButton()
{
    Managers* hub = cachedManagers ? cachedManagers.get() : Managers::instance.get();
    MessageManager* messages = hub ? hub->messages.get() : nullptr;
    if (!messages) {
        Log::Warning("WindowConfiguration no asignado messages");
        return;
    }
    // The answer comes later through a callback, so the window is held by a Ref and tested again
    // before use.
    Ref<WindowConfiguration> self(this);
    messages->Popup(
        [self](bool yes) {
            if (WindowConfiguration* window = self.get())
                window->ExitConfirmed(yes);
        },
        messages->GetMessage(6));
}

void WindowConfiguration::ExitConfirmed(bool yes)
{
    if (!yes)
        return; // the window stays as it is
    // The login window is only tested here; without it the exit stops, with this window open and
    // the session still logged in.
    if (!windowLogin) {
        Log::Warning("WindowConfiguration no asignado windowLogin");
        return;
    }
    // Hidden before the logout, so OnDisable can still close the panel recorded in the session.
    gameObject()->SetActive(false);
    if (SessionManager* session = Session())
        session->LogoutSession();
}
