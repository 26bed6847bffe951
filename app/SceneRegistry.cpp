#include "app/SceneRegistry.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "services/hub/Managers.h"
#include "services/startup/StartingBehaviour.h"
#include "services/startup/UpgradeManager.h"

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
}
