#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

class GameObject;
class LocalizationManager;
class WindowClientFolder;
class WindowConfiguration;
class WindowConfigurationInfo;
class WindowCreateConfiguration;
class WindowCustomLinesManagement;
class WindowEditConfiguration;
class WindowLogin;
class WindowManagement;
class WindowZoneFolder;

// The start-up of the editor edition's window scene, run once when the
// component is created (with executeScript set):
//  1. activates the windows in a fixed order: login, edit tab, custom
//     lines, management tab, information dialog, create dialog,
//     configuration window, zone folders, client folders;
//  2. at the end of that frame hides every UI template, lets each window
//     initialise itself (hidden) in the same order, publishes the
//     localization and hands over to the session gate;
//  3. switches itself off.
// A missing reference logs "WindowCanvas no asignado <field>" and ends the
// activation or the initialisation at that window; the later steps still run.
// A hub without a session gate is logged as "WindowCanvas no asignado checkSession".
class WindowCanvas : public Behaviour {
public:
    bool executeScript = false;
    Ref<WindowLogin> windowLoginReference;
    Ref<WindowEditConfiguration> windowEditConfigurationReference;
    Ref<WindowCustomLinesManagement> windowCustomLineReference;
    Ref<WindowManagement> windowManagementReference;
    Ref<WindowConfigurationInfo> windowConfigurationInfo;
    Ref<WindowCreateConfiguration> windowCreateConfiguration;
    Ref<WindowConfiguration> windowConfigurationReference;
    Ref<WindowZoneFolder> windowZoneFolderReference;
    Ref<WindowClientFolder> windowClientFolderReference;
    Ref<GameObject> initialWindow;
    Ref<GameObject> uiTemplatesReference;
    Ref<LocalizationManager> cachedLocalization;

protected:
    void Awake() override;

private:
    void ActivateWindows();
    Routine StartUp();
    void InitializeWindows();
};
