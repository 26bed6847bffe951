#include "windows/dialogs/WindowConfigurationInfo.h"

#include "engine/scene/GameObject.h"
#include "services/hub/Managers.h"

void WindowConfigurationInfo::InitializeWindow()
{
    configurationInfoConfirmationEvent = std::make_shared<SendConfigurationEvent>();
    cachedManagers = Managers::instance;
    gameObject()->SetActive(false);
}
