#include "windows/management/WindowManagement.h"

#include "engine/scene/GameObject.h"
#include "services/hub/Managers.h"

void WindowManagement::InitializeWindow()
{
    managers = Managers::instance;
    if (managers) {
        cachedLoader = managers->loader;
        cachedUpdateLocalDatabase = managers->updateLocalDatabase;
        cachedDatabase = managers->database;
        cachedSession = managers->sessionManager;
    }
    gameObject()->SetActive(false);
    isReady = true;
}

void WindowManagement::BeforeWaitingPanel()
{
    if (tryAgainButton)
        tryAgainButton->SetActive(false);
}
