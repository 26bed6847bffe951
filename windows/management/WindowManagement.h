#pragma once

#include "engine/scene/Ref.h"
#include "windows/common/TransactionBehaviour.h"

class DatabaseManager;
class GameObject;
class LoaderManager;
class Managers;
class SessionManager;
class UpdateLocalDatabase;

// The management tab's window: the current client's configurations on the
// server, and those assigned to no client.
class WindowManagement : public TransactionBehaviour {
public:
    Ref<Managers> managers;
    Ref<LoaderManager> cachedLoader;
    Ref<UpdateLocalDatabase> cachedUpdateLocalDatabase;
    Ref<DatabaseManager> cachedDatabase;
    Ref<SessionManager> cachedSession;
    // Shown when a re-login failed; hidden again before the panel is raised.
    Ref<GameObject> tryAgainButton;
    bool isReady = false;

    // Start-up: takes the hub's services, hides the window, sets isReady.
    void InitializeWindow();

protected:
    void BeforeWaitingPanel() override;
};
