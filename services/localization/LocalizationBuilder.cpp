/*
 * Puts the localization service on the hub's own object, which makes that object the root that
 * LocalizationManager::IsOnHub compares against, and records it in managers.
 */
#include "services/localization/LocalizationBuilder.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "services/hub/Managers.h"
#include "services/localization/LocalizationManager.h"

LocalizationManager* BuildLocalization(Managers* managers, Transform* hub)
{
    LocalizationManager* localization = hub->gameObject()->AddComponent<LocalizationManager>();
    managers->localization = localization;
    return localization;
}
