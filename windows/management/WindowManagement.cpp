/*
 * Runs each request as a chain: re-login through the session gate, synchronisation of the local
 * mirror, then the caller's action. Both entry points open a transaction, but the simple one
 * closes it as soon as the re-login answers, while the other keeps it open until the comparison of
 * held ids has been delivered. Opening and closing the window only empty the list, and do so only
 * after InitializeWindow has run.
 */
#include "windows/management/WindowManagement.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "services/database/DatabaseManager.h"
#include "services/database/DataService.h"
#include "services/hub/Managers.h"
#include "services/messages/MessageManager.h"
#include "services/session/CheckSession.h"
#include "services/session/SessionManager.h"
#include "services/session/UpdateLocalDatabase.h"
#include "windows/management/TicketContentOnline.h"

#include <algorithm>
#include <utility>
#include <exception>
#include <string>

void WindowManagement::InitializeWindow()
{
    cachedManagers = Managers::instance;
    if (cachedManagers) {
        cachedLoader = cachedManagers->loader;
        updateLocalDatabase = cachedManagers->updateLocalDatabase;
        cachedDatabase = cachedManagers->database;
        cachedSession = cachedManagers->sessionManager;
    }
    // Hidden while isReady is still false, so an OnDisable raised by this call returns before it
    // touches the list.
    gameObject()->SetActive(false);
    isReady = true;
}

void WindowManagement::OnEnable()
{
    if (!isReady)
        return;
    if (!ticketContentOnlineReference) {
        Log::Warning("WindowManagement no asignado ticketContentOnlineReference");
        return;
    }
    if (buttonTryAgain)
        buttonTryAgain->SetActive(false);
    ticketContentOnlineReference->Initialize();
    ticketContentOnlineReference->ResetContent();
}

void WindowManagement::OnDisable()
{
    // Answers still on their way find the flag cleared; the waiting routine
    // stops with the window and lowers its panel.
    onlineTransactionActive = false;
    if (!isReady)
        return;
    if (!ticketContentOnlineReference) {
        Log::Warning("WindowManagement no asignado ticketContentOnlineReference");
        return;
    }
    ticketContentOnlineReference->ResetContent();
}

void WindowManagement::BeforeWaitingPanel()
{
    if (buttonTryAgain)
        buttonTryAgain->SetActive(false);
}

void WindowManagement::SyncronizeDataSimpleAction(std::function<void()> action)
{
    // Also drops the listener of a SyncronizeData still in flight, whose later Invoke then reaches
    // nobody.
    managementEvent.RemoveAllListeners();
    simpleAction = std::move(action);
    BeginTransaction();
    CheckSession* gate = cachedManagers ? cachedManagers->checkSession.get() : nullptr;
    // A missing gate counts as a refused re-login; going through the callback also closes the
    // transaction just opened.
    if (!gate) {
        SyncronizeSimpleCallback(false);
        return;
    }
    Ref<WindowManagement> self(this);
    gate->ManagementRefreshSession([self](bool confirm) {
        if (self)
            self->SyncronizeSimpleCallback(confirm);
    });
}

void WindowManagement::SyncronizeSimpleCallback(bool confirm)
{
    EndTransaction();
    if (!confirm) {
        Refused();
        return;
    }
    // The exchange empties simpleAction before the action can run, so the action may queue a new
    // one without it being overwritten, and none runs twice.
    Synchronise(std::exchange(simpleAction, {}));
}

void WindowManagement::SyncronizeData(std::function<void(bool)> action)
{
    managementEvent.RemoveAllListeners();
    managementEvent.AddListener(std::move(action));
    BeginTransaction();
    CheckSession* gate = cachedManagers ? cachedManagers->checkSession.get() : nullptr;
    if (!gate) {
        SyncronizeCallback(false);
        return;
    }
    Ref<WindowManagement> self(this);
    gate->ManagementRefreshSession([self](bool confirm) {
        if (self)
            self->SyncronizeCallback(confirm);
    });
}

void WindowManagement::SyncronizeCallback(bool confirm)
{
    if (!confirm) {
        EndTransaction();
        Refused();
        return;
    }
    // Must be read before Synchronise, which may change the local copies this list is compared
    // with.
    listBeforeSyncronize = HeldByCurrentClient();
    Ref<WindowManagement> self(this);
    Synchronise([self] {
        if (self)
            self->SyncronizeCallback();
    });
}

void WindowManagement::SyncronizeCallback()
{
    listAfterSyncronize = HeldByCurrentClient();
    // With 4, 7, 9 before and 4, 9, 12 after, 7 is missing and the result is true; with 4 before
    // and 4, 12 after it is false. An empty list before always gives false.
    const bool removed = std::any_of(listBeforeSyncronize.begin(), listBeforeSyncronize.end(), [this](std::int32_t id) {
        return std::find(listAfterSyncronize.begin(), listAfterSyncronize.end(), id) == listAfterSyncronize.end();
    });
    // The listener runs while the transaction is still open, and is removed afterwards so that it
    // answers one request only.
    managementEvent.Invoke(removed);
    managementEvent.RemoveAllListeners();
    EndTransaction();
}

// No session, no current client, no data service and a failed read all give an empty list, so
// nothing is thrown into the callbacks.
std::vector<std::int32_t> WindowManagement::HeldByCurrentClient()
{
    SessionManager* session = cachedSession.get();
    DataService* data = cachedDatabase ? cachedDatabase->dataservice.get() : nullptr;
    if (!session || !session->currentProject || !data)
        return {};
    try {
        return data->TotalConfiguracionesEnProyectoLocales(session->currentProject->id);
    } catch (const std::exception& e) {
        Log::Warning(std::string("WindowManagement: reading the client's configurations failed: ") + e.what());
        return {};
    }
}

void WindowManagement::Refused()
{
    if (MessageManager* messages = cachedManagers ? cachedManagers->messages.get() : nullptr)
        messages->PopupInfo(messages->GetMessage(503));
    if (buttonTryAgain)
        buttonTryAgain->SetActive(true);
}

// Without a mirror the continuation runs at once; otherwise SyncronizeData's transaction would
// stay open and its listener would never be answered. An empty continuation is skipped.
void WindowManagement::Synchronise(std::function<void()> then)
{
    if (UpdateLocalDatabase* mirror = updateLocalDatabase.get()) {
        mirror->Syncronize(std::move(then));
        return;
    }
    if (then)
        then();
}
