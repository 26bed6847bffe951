/*
 * Assembles the smaller window tree of the viewer: a login window and one list window under a
 * shared canvas. Both windows stay hidden while they are wired, and the WindowCanvasViewer created
 * last receives them and starts when its object is activated.
 */
#include "windows/scenes/WindowsViewerScene.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutSizes.h"
#include "engine/ui/Text.h"
#include "windows/canvas/WindowCanvasViewer.h"
#include "windows/login/LoginWindowBuilder.h"
#include "windows/login/WindowLogin.h"
#include "services/look/WindowStyle.h"
#include "windows/scenes/WindowSceneParts.h"
#include "windows/viewer/ViewerWindowBuilder.h"
#include "windows/viewer/WindowViewConfiguration.h"

void BuildWindowsViewerScene()
{
    Canvas* canvas = WindowSceneParts::BuildWindowCanvasRoot("WindowCanvas");
    Transform* root = canvas->transform();

    GameObject* templates = WindowSceneParts::TemplatesContainer(root);
    WindowLogin* login = BuildLoginWindow(root);
    login->gameObject()->SetActive(false);

    // The window is hidden before its component is added, so WindowViewConfiguration does not wake
    // until its list and login references are set.
    GameObject* listObject = WindowSceneParts::HiddenWindow("WindowViewConfiguration", root);
    WindowStyle::Fill(listObject, WindowStyle::kPanel);
    // The title bar must exist before BuildViewConfigurationWindow runs, which looks it up to
    // place the exit button in it.
    WindowSceneParts::Localize(WindowStyle::TitleBar(listObject->transform(), ""), "vesk_configurations");
    WindowViewConfiguration* list = listObject->AddComponent<WindowViewConfiguration>();
    BuildViewConfigurationWindow(list, templates->transform(), login->gameObject());

    GameObject* managerObject = GameObject::Create("WindowCanvasManager", root);
    // Kept inactive until the fields below are assigned, because activation triggers the start-up
    // that reads them.
    managerObject->SetActive(false);
    WindowCanvasViewer* manager = managerObject->AddComponent<WindowCanvasViewer>();
    manager->executeScript = true;
    manager->windowLogin = login;
    manager->windowViewConfigurationReference = list;
    manager->initialWindow = login->gameObject();
    manager->uiTemplatesReference = templates;
    managerObject->SetActive(true);
}
