/*
 * Assembles the editor's window tree under one canvas and then starts it. The builders run in
 * dependency order: the templates container and the login window first, then the configuration
 * window, whose returned parts are filled in by the later builders. The finished windows are
 * handed to a WindowCanvas that is activated as the last step, so its start-up finds the complete
 * tree.
 */
#include "windows/scenes/WindowsScene.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutSizes.h"
#include "windows/canvas/WindowCanvas.h"
#include "windows/dialogs/ConfigurationDialogsBuilder.h"
#include "windows/dialogs/WindowConfigurationInfo.h"
#include "windows/dialogs/WindowCreateConfiguration.h"
#include "windows/login/LoginWindowBuilder.h"
#include "windows/login/WindowLogin.h"
#include "windows/configuration/WindowClientFolder.h"
#include "windows/configuration/WindowConfiguration.h"
#include "windows/configuration/WindowZoneFolder.h"
#include "windows/customlines/CustomLinesWindowBuilder.h"
#include "windows/customlines/WindowCustomLinesManagement.h"
#include "windows/edit/EditWindowBuilder.h"
#include "windows/edit/WindowEditConfiguration.h"
#include "windows/management/WindowManagement.h"
#include "windows/scenes/ConfigurationWindowBuilder.h"
#include "windows/scenes/WindowSceneParts.h"

void BuildWindowsScene()
{
    Canvas* canvas = WindowSceneParts::BuildWindowCanvasRoot("WindowCanvas");
    Transform* root = canvas->transform();

    GameObject* templates = WindowSceneParts::TemplatesContainer(root);
    WindowLogin* login = BuildLoginWindow(root);
    login->gameObject()->SetActive(false);
    // The returned parts include the edit and custom lines windows, which are still to be filled
    // by their own builders below, and the management and folder windows that the manager needs.
    ConfigurationWindowParts parts = BuildConfigurationWindow(root, templates->transform());
    parts.configuration->windowLogin = login->gameObject();

    // Both dialogs are built before the edit window because its builder takes them as arguments.
    WindowConfigurationInfo* info = BuildConfigurationInfoDialog(root);
    WindowCreateConfiguration* create = BuildCreateConfigurationDialog(root);
    BuildEditConfigurationWindow(parts.edit, templates->transform(), info, create);
    BuildCustomLinesWindow(parts.customLines, templates->transform());

    // The manager goes last, with every reference set: its start-up runs
    // when it is created.
    GameObject* managerObject = GameObject::Create("WindowCanvasManager", root);
    // Switched off before the component is added, otherwise WindowCanvas would wake at once with
    // its references still null.
    managerObject->SetActive(false);
    WindowCanvas* manager = managerObject->AddComponent<WindowCanvas>();
    manager->executeScript = true;
    manager->windowLoginReference = login;
    manager->windowEditConfigurationReference = parts.edit;
    manager->windowCustomLineReference = parts.customLines;
    manager->windowManagementReference = parts.management;
    manager->windowConfigurationInfo = info;
    manager->windowCreateConfiguration = create;
    manager->windowConfigurationReference = parts.configuration;
    manager->windowZoneFolderReference = parts.zoneFolders;
    manager->windowClientFolderReference = parts.clientFolders;
    manager->initialWindow = login->gameObject();
    manager->uiTemplatesReference = templates;
    // This activation runs the start-up, so a reference assigned after it would come too late.
    managerObject->SetActive(true);
}
