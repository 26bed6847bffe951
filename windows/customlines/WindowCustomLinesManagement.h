#pragma once

#include "engine/scene/Ref.h"
#include "windows/common/TransactionBehaviour.h"

class CheckSession;
class DatabaseManager;
class LoaderManager;
class Managers;
class MessageManager;
class SessionManager;
class UpdateLocalDatabase;

// The custom lines tab's window: the custom lines on the device and on the server.
class WindowCustomLinesManagement : public TransactionBehaviour {
public:
    Ref<Managers> managers;
    Ref<LoaderManager> cachedLoader;
    Ref<CheckSession> cachedCheckSession;
    Ref<UpdateLocalDatabase> cachedUpdateLocalDatabase;
    Ref<DatabaseManager> cachedDatabase;
    Ref<SessionManager> cachedSession;
    Ref<MessageManager> cachedMessages;
    bool isReady = false;

    // Start-up: takes the hub's services, hides the window, sets isReady.
    void InitializeWindow();
};
