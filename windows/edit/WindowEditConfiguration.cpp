#include "windows/edit/WindowEditConfiguration.h"

#include "engine/scene/GameObject.h"
#include "services/hub/Managers.h"

void WindowEditConfiguration::InitializeWindow()
{
    managers = Managers::instance;
    if (managers) {
        cachedLoader = managers->loader;
        cachedCheckSession = managers->checkSession;
        cachedUpdateLocalDatabase = managers->updateLocalDatabase;
    }
    gameObject()->SetActive(false);
    isReady = true;
}
