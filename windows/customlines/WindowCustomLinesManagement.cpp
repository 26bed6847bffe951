#include "windows/customlines/WindowCustomLinesManagement.h"

#include "engine/scene/GameObject.h"
#include "services/hub/Managers.h"

void WindowCustomLinesManagement::InitializeWindow()
{
    managers = Managers::instance;
    if (managers) {
        cachedLoader = managers->loader;
        cachedCheckSession = managers->checkSession;
        cachedUpdateLocalDatabase = managers->updateLocalDatabase;
        cachedDatabase = managers->database;
        cachedSession = managers->sessionManager;
        cachedMessages = managers->messages;
    }
    gameObject()->SetActive(false);
    isReady = true;
}
