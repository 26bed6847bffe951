#pragma once

#include "engine/scene/Ref.h"
#include "windows/common/TransactionBehaviour.h"

class CheckSession;
class LoaderManager;
class Managers;
class UpdateLocalDatabase;

// The edit tab's window: the local configurations of the current client.
class WindowEditConfiguration : public TransactionBehaviour {
public:
    Ref<Managers> managers;
    Ref<LoaderManager> cachedLoader;
    Ref<CheckSession> cachedCheckSession;
    Ref<UpdateLocalDatabase> cachedUpdateLocalDatabase;
    bool isReady = false;

    // Start-up: takes the hub's services, hides the window, sets isReady.
    void InitializeWindow();
};
