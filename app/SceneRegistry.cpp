#include "app/SceneRegistry.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "services/hub/HubBuilder.h"
#include "services/startup/StartingBehaviour.h"

void RegisterScenes(const CommandLine& commandLine)
{
    const bool viewer = commandLine.viewer;
    SceneManager::RegisterScene(kStartSceneName, [viewer] {
        GameObject::Create("StartingBehaviour")->AddComponent<StartingBehaviour>()->viewerEdition = viewer;
    });
    SceneManager::RegisterScene("Upgrade", [] { BuildHub(); });
}
