#pragma once

#include "engine/scene/Ref.h"
#include "services/widgets/SendBoolEvent.h"
#include "windows/common/TransactionBehaviour.h"

#include <cstdint>
#include <functional>
#include <vector>

class DatabaseManager;
class GameObject;
class LoaderManager;
class Managers;
class SessionManager;
class TicketContentOnline;
class UpdateLocalDatabase;

// The management tab's window: the current client's configurations on the
// server, and those assigned to no client. Every piece of server work of
// the tab starts here: a silent re-login, then a synchronisation of the
// local mirror, with the waiting panel up meanwhile.
class WindowManagement : public TransactionBehaviour {
public:
    Ref<TicketContentOnline> ticketContentOnlineReference;
    Ref<Managers> cachedManagers;
    Ref<LoaderManager> cachedLoader;
    Ref<UpdateLocalDatabase> updateLocalDatabase;
    Ref<DatabaseManager> cachedDatabase;
    Ref<SessionManager> cachedSession;
    // Shown when a re-login failed; hidden again before the panel is raised.
    Ref<GameObject> buttonTryAgain;
    bool isReady = false;

    // Carries SyncronizeData's answer to its one listener.
    SendBoolEvent managementEvent;
    // Server ids the current client held as local copies before and after
    // the last synchronisation.
    std::vector<std::int32_t> listBeforeSyncronize;
    std::vector<std::int32_t> listAfterSyncronize;
    // The action queued behind the re-login of SyncronizeDataSimpleAction.
    std::function<void()> simpleAction;

    // Start-up: takes the hub's services, hides the window, sets isReady.
    void InitializeWindow();

    // Re-login, synchronisation, then `action` (also after a failed
    // synchronisation). A refused re-login shows message 503 and the
    // try-again button, and `action` does not run.
    void SyncronizeDataSimpleAction(std::function<void()> action);
    // Re-login and synchronisation; `action` then gets true when a
    // configuration the current client held as a local copy before is no
    // longer held after it (ids only added do not count). A refused re-login
    // shows message 503 and the try-again button; `action` is not called.
    void SyncronizeData(std::function<void(bool)> action);

    void SyncronizeSimpleCallback(bool confirm);
    void SyncronizeCallback(bool confirm);
    void SyncronizeCallback();

    // The two sub-tab toggles' handlers: the list selectors do the work.
    void ToggleClientAssignedClick() {}
    void ToggleClientNotAssignedClick() {}

protected:
    void OnEnable() override;
    void OnDisable() override;
    void BeforeWaitingPanel() override;

private:
    std::vector<std::int32_t> HeldByCurrentClient();
    void Refused();
    void Synchronise(std::function<void()> then);
};
