#include "windows/viewer/WindowViewConfiguration.h"

#include "engine/scene/GameObject.h"
#include "services/hub/Managers.h"

void WindowViewConfiguration::InitializeWindow()
{
    cachedManagers = Managers::instance;
    gameObject()->SetActive(false);
    isReady = true;
}

void WindowViewConfiguration::EnableWindowAndSyncronize()
{
    gameObject()->SetActive(true);
}

void WindowViewConfiguration::EnableWindowAndNotSyncronize()
{
    gameObject()->SetActive(true);
}
