#include "app/SceneRegistry.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "services/hub/Managers.h"
#include "services/startup/InitializeApplication.h"
#include "services/startup/StartingBehaviour.h"
#include "services/startup/UpgradeManager.h"

#include <string>

namespace {

// The window scenes until their windows are built: the scene's own event
// system and an empty window canvas.
void BuildEmptyWindowScene()
{
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvas = GameObject::Create("WindowCanvas");
    RectTransform::Get(canvas);
    canvas->AddComponent<Canvas>();
}

} // namespace

void RegisterScenes(const CommandLine& commandLine, const HubConfig& hubConfig)
{
    const bool viewer = commandLine.viewer;
    SceneManager::RegisterScene(kStartSceneName, [viewer] {
        GameObject::Create("StartingBehaviour")->AddComponent<StartingBehaviour>()->viewerEdition = viewer;
    });
    SceneManager::RegisterScene("Upgrade", [hubConfig] {
        Managers* hub = BuildHub(hubConfig);
        UpgradeManager* upgrade = GameObject::Create("UpgradeManager")->AddComponent<UpgradeManager>();
        upgrade->cachedDatabaseManager = hub->database;
        upgrade->cachedLoaderManager = hub->loader;
    });
    SceneManager::RegisterScene("Loading", [] {
        GameObject::Create("InitializeApplication")->AddComponent<InitializeApplication>();
    });
    SceneManager::RegisterScene("UI-Windows", BuildEmptyWindowScene);
    SceneManager::RegisterScene("UI-Windows-Viewer", BuildEmptyWindowScene);
}
