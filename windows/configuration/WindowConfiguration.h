#pragma once

#include "engine/scene/Ref.h"
#include "services/session/ConfigurationWindowBase.h"

class BreadcrumbActions;
class FiltersOnlineDropdown;
class GameObject;
class LocalizedText;
class Managers;
class SessionManager;

// The editor edition's working window after login: one panel at a time
// (zone folders, client folders of the current zone, or the tab bar of the
// current client) under a breadcrumb. The panel shown is the session
// manager's currentConfigurationWindow, so it survives a reload of the
// window scene together with the current zone and client.
class WindowConfiguration : public ConfigurationWindowBase {
public:
    Ref<Managers> cachedManagers;
    Ref<SessionManager> cachedSessionManager;
    Ref<BreadcrumbActions> breadcrumbs;
    Ref<FiltersOnlineDropdown> filtersOnlineDropdown; // the reassignment's dropdowns
    Ref<GameObject> windowLogin; // tested before a logout
    Ref<GameObject> zoneFolders;
    Ref<GameObject> peopleFolders;
    Ref<GameObject> tabs;
    Ref<GameObject> tabsEdit;
    Ref<GameObject> tabsManagement;
    // Labels of the management panel that start hidden and are therefore
    // linked to the localization by hand (each only when the scene has it).
    Ref<LocalizedText> tabClienteActual;
    Ref<LocalizedText> tabSinCliente;
    Ref<LocalizedText> reasignarClienteLabel;

    // Start-up: takes the hub and the session manager, hides the five
    // panels and the window, links the hidden labels and prepares the
    // reassignment's dropdowns.
    void InitializeWindow();

    // The gate's entries: after a login (zone folders) and with a session
    // already open (tab bar, on the edit tab). Both rebuild the breadcrumb
    // without switching panels and show the window.
    void EnableWindowFolders() override;
    void EnableWindowTabs() override;

    // Panel switches of the breadcrumb: to the zone folders (clears zone and
    // client), to the client folders (clears the client), to the tab bar.
    // Each does nothing when its panel is already the current one.
    void ResetFilter();
    void ChangeFilterZoneSelected();
    void ChangeFilterPeopleSelected();

    // The Exit button: asks message 6; yes hides the window and logs out.
    void ExitButton();

protected:
    // Hiding the window hides the current panel and forgets it.
    void OnDisable() override;

private:
    SessionManager* Session() const;
    // Shows `panel`, hides the previous current panel (when another) and
    // makes `panel` the current one.
    void SwitchTo(GameObject* panel);
    void ExitConfirmed(bool yes);
};
