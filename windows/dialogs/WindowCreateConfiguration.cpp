#include "windows/dialogs/WindowCreateConfiguration.h"

#include "engine/scene/GameObject.h"
#include "services/hub/Managers.h"

void WindowCreateConfiguration::InitializeWindow()
{
    createConfirmationEvent = std::make_shared<SendConfigurationEvent>();
    cachedManagers = Managers::instance;
    gameObject()->SetActive(false);
}
