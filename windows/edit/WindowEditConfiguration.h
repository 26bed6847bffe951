#pragma once

#include "engine/scene/Ref.h"
#include "windows/common/TransactionBehaviour.h"

class CheckSession;
class LoaderManager;
class Managers;
class TicketContent;
class UpdateLocalDatabase;

// The edit tab's window: the local configurations of the current client.
// Showing it re-logs in silently, synchronises the local mirror when that
// worked, and then fills the list; hiding it empties the list.
class WindowEditConfiguration : public TransactionBehaviour {
public:
    Ref<TicketContent> ticketContentReference;
    Ref<Managers> managers;
    Ref<LoaderManager> cachedLoader;
    Ref<CheckSession> cachedCheckSession;
    Ref<UpdateLocalDatabase> cachedUpdateLocalDatabase;
    bool isReady = false;

    // Start-up: takes the hub's services, hides the window, sets isReady.
    void InitializeWindow();

    // The silent re-login's answer: clears the flag, then synchronises and
    // fills (confirmed) or fills at once (refused or offline).
    void RefreshSessionAnswer(bool confirmed);

protected:
    void OnEnable() override;
    void OnDisable() override;
};
