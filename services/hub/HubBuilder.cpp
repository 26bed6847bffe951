#include "services/hub/HubBuilder.h"

#include "engine/scene/GameObject.h"
#include "services/database/DatabaseManager.h"
#include "services/hub/Managers.h"
#include "services/hub/SceneNames.h"
#include "services/loader/LoaderManager.h"
#include "services/loader/LoadingScreenBuilder.h"

Managers* BuildHub(const HubConfig& config)
{
    GameObject* hub = GameObject::Create("Managers");
    SceneNames* names = hub->AddComponent<SceneNames>();
    Managers* managers = hub->AddComponent<Managers>();
    managers->sceneNames = names;
    DatabaseManager* database = hub->AddComponent<DatabaseManager>();
    database->dataFolder = config.dataFolder;
    database->packageFolder = config.packageFolder;
    managers->database = database;
    managers->loader = BuildLoader(hub->transform());
    return managers;
}
