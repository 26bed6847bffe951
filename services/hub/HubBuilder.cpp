#include "services/hub/HubBuilder.h"

#include "engine/scene/GameObject.h"
#include "services/hub/Managers.h"
#include "services/hub/SceneNames.h"
#include "services/loader/LoaderManager.h"
#include "services/loader/LoadingScreenBuilder.h"
#include "services/online/OnlineManager.h"

Managers* BuildHub()
{
    GameObject* hub = GameObject::Create("Managers");
    SceneNames* names = hub->AddComponent<SceneNames>();
    Managers* managers = hub->AddComponent<Managers>();
    managers->sceneNames = names;
    managers->loader = BuildLoader(hub->transform());
    managers->online = hub->AddComponent<OnlineManager>();
    return managers;
}
