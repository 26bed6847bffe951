/*
 * Assembles the service hub on one object and returns its Managers component, which holds the
 * references other code looks services up by. Some services are components of the hub object
 * itself, while others come from builders given its transform as well. The order matters where a
 * later step uses an earlier result, as the online service does with the database.
 */
#include "services/hub/HubBuilder.h"

#include "engine/scene/GameObject.h"
#include "services/database/DatabaseManager.h"
#include "services/hub/Managers.h"
#include "services/hub/SceneNames.h"
#include "services/loader/LoaderManager.h"
#include "services/loader/LoadingScreenBuilder.h"
#include "services/localization/LocalizationBuilder.h"
#include "services/messages/MessageServicesBuilder.h"
#include "services/online/OnlineManager.h"
#include "services/session/SessionServicesBuilder.h"
#include "services/tooltip/TooltipBuilder.h"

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
    BuildLocalization(managers, hub->transform());
    BuildMessageServices(managers, hub->transform());
    BuildTooltip(managers, hub->transform());
    OnlineManager* online = hub->AddComponent<OnlineManager>();
    // The pattern begins with the base address, which the development badge relies on when it
    // compares prefixes.
    online->url = OnlineManager::UrlPattern(config.settings.serverBaseAddress);
    online->timeout = config.settings.requestTimeout;
    online->maxAnswerBytes = config.settings.maxAnswerBytes;
    online->cachedDatabase = database;
    managers->online = online;
    // Called last, so the database, loader and online references in managers are already set.
    BuildSessionServices(managers, hub, config.settings);
    return managers;
}
