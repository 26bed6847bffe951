#include "services/hub/HubBuilder.h"

#include "engine/scene/GameObject.h"
#include "services/hub/Managers.h"
#include "services/hub/SceneNames.h"

Managers* BuildHub()
{
    GameObject* hub = GameObject::Create("Managers");
    SceneNames* names = hub->AddComponent<SceneNames>();
    Managers* managers = hub->AddComponent<Managers>();
    managers->sceneNames = names;
    return managers;
}
