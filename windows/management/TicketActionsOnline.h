#pragma once

#include "engine/core/OneShotEvent.h"
#include "engine/scene/Ref.h"
#include "services/online/OnlineManager.h"
#include "services/records/Configuracion.h"
#include "windows/common/TransactionBehaviour.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class DataService;
class DatabaseManager;
class LoaderManager;
class Managers;
class MessageManager;
class SessionManager;
class Ticket;
class TicketContentOnline;
class WindowManagement;

// The download and upload buttons of one row of the current client's list.
// Each action first re-logs in and synchronises through the window, checks
// that the configuration still belongs to the current client, and ends
// with another synchronisation after its result is stored.
//
// A download stores nothing unless its layout bytes read as a layout
// record, its picture bytes (when any) carry a picture header and the
// information record is the one asked for. Both actions work on a copy of
// the row's record that the row takes only once it is stored, so a failed
// store leaves the row as it was and a retry is a real one.
class TicketActionsOnline : public TransactionBehaviour {
public:
    Ref<TicketContentOnline> ticketContentOnlineReference;
    Ref<WindowManagement> windowManagement;
    Ref<Managers> managers;
    Ref<LoaderManager> cachedLoader;
    Ref<DatabaseManager> cachedDatabase;
    Ref<MessageManager> cachedMessages;
    Ref<OnlineManager> cachedOnline;
    Ref<SessionManager> cachedSession;
    Ref<Ticket> ticketReference;
    // The record the action works on.
    Configuracion ticketRequest;
    // The downloaded bytes, between the requests of one download.
    std::optional<std::vector<std::uint8_t>> escenaRequest;
    std::optional<std::vector<std::uint8_t>> imagenRequest;
    std::string syncronizeMessage;
    // The one action queued behind the pre-action check.
    OneShotEvent<> syncronizeEvent;

    void DownloadTicketButton();
    void UploadTicketButton();
    void DownloadAction();
    void UploadAction();
    void DownloadConfirmationCallback(bool confirm);
    void UploadConfirmationCallback(bool confirm);

    void GetOnlineConfiguracion();
    void DownloadConfigurationCallback(const OnlineResult<std::vector<std::uint8_t>>& answer);
    void DownloadConfigurationImageCallback(const OnlineResult<std::vector<std::uint8_t>>& answer);
    void DownloadConfigurationInfo(const OnlineResult<std::optional<Configuracion>>& answer);
    // Store `record` as a new local row or over its local row; throw when
    // nothing was written.
    void CreateConfiguracion(Configuracion& record);
    void UpdateConfiguracion(Configuracion& record);

    void SetOnlineConfiguracion();
    void UploadConfigurationCallback(const OnlineResult<Configuracion>& answer);

    void SyncronizeDownloadCallback();
    void SyncronizeMessageCallback();
    void SyncronizeCallback();

protected:
    void Start() override;
    void OnDisable() override;

private:
    void TakeServices();
    DataService* Data() const;
    void Info(int code);
    void Queue(void (TicketActionsOnline::*action)());
    // Ends a download that stores nothing: logs why, message 503.
    void DownloadRefused(const std::string& why);
    const Configuracion* RowRecord() const;
    // Asks the question of message `code` about the row's configuration and
    // hands the answer to `answer`.
    void Confirm(int code, void (TicketActionsOnline::*answer)(bool));
    // Runs `store` inside a transaction point of the local database; on a
    // failure rolls back, logs it as `what` and returns false.
    bool StoreInTransaction(const char* what, const std::function<void(DataService&)>& store);
    // Refreshes the local mirror of the server, then ends the action.
    void SyncronizeThenFinish();

    // The server id the current download asked for.
    std::int32_t _downloadId = 0;
};
