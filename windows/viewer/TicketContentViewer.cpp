/*
 * Fills the list of configurations by one of two routes. The server route is a chain of callbacks,
 * from session refresh to list request, that ends in the Downloading coroutine, which fetches,
 * stores and shows one configuration at a time; the device route reads the stored records in the
 * Listing coroutine. Both routes begin a transaction and end it on finishing or failing. A request
 * number, raised at each start and on disable, lets late server answers be recognised and dropped.
 */
#include "windows/viewer/TicketContentViewer.h"

#include "engine/log/Log.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "services/database/DatabaseManager.h"
#include "services/database/DataService.h"
#include "services/hub/Managers.h"
#include "services/messages/MessageManager.h"
#include "services/session/CheckSession.h"
#include "services/session/SessionManager.h"
#include "windows/edit/Ticket.h"

#include <exception>
#include <stdexcept>
#include <string>

void TicketContentViewer::Awake()
{
    TakeServices();
}

void TicketContentViewer::OnDisable()
{
    // The routines stop with the list (their waiting panel drops with them);
    // answers still on their way are not taken any more.
    ++_request;
    // A routine stopped by the disable never reaches EndTransaction, so the flag is lowered here.
    onlineTransactionActive = false;
}

// Looks the services up once and keeps them. While Managers::instance is still null nothing is
// cached, so the next Populate call tries again.
void TicketContentViewer::TakeServices()
{
    if (cachedManagers)
        return;
    cachedManagers = Managers::instance;
    if (cachedManagers) {
        cachedDatabase = cachedManagers->database;
        cachedMessages = cachedManagers->messages;
        cachedLoader = cachedManagers->loader;
    }
}

void TicketContentViewer::Info(int code)
{
    if (cachedMessages)
        cachedMessages->PopupInfo(cachedMessages->GetMessage(code));
}

void TicketContentViewer::ClearTicketContent()
{
    // The search includes inactive rows and can also return a Ticket on the list object itself,
    // which the check below spares.
    for (Ticket* row : gameObject()->GetComponentsInChildren<Ticket>(true))
        if (row->gameObject() != gameObject())
            Destroy(row->gameObject());
}

// Copies the row template under this object and fills it from the record. Returns null when the
// template is not set or carries no Ticket; the callers ignore the result, so the run goes on
// without that row.
Ticket* TicketContentViewer::AddRow(const Configuracion& record)
{
    if (!ticketViewerTemplateReference) {
        Log::Warning("TicketContentViewer no asignado ticketViewerTemplateReference");
        return nullptr;
    }
    GameObject* row = Instantiate(ticketViewerTemplateReference.get(), transform());
    row->transform()->localScale = Vector3(1.0f);
    // The template is kept hidden and its copy starts in the same state, so each row has to be
    // switched on.
    row->SetActive(true);
    Ticket* ticket = row->GetComponent<Ticket>();
    ticketRequest = ticket;
    if (!ticket)
        return nullptr;
    ticket->TicketConfiguration(record);
    ticket->UpdateVersionOnlineAction(record.version);
    return ticket;
}

// ---- from the server ----

void TicketContentViewer::PopulateSyncronized()
{
    TakeServices();
    if (!isActiveAndEnabled())
        return;
    // Outdates the answers of earlier runs. If a run started as request 1, a disable makes it 2
    // and the next start 3, so an answer that still carries 1 is dropped.
    ++_request;
    BeginTransaction();
    CheckSession* gate = cachedManagers ? cachedManagers->checkSession.get() : nullptr;
    // Without a session checker the run takes the same path as a refused login, which shows the
    // message and ends the transaction.
    if (!gate) {
        RefreshAnswer(false);
        return;
    }
    Ref<TicketContentViewer> self(this);
    const std::uint64_t request = _request;
    gate->ManagementRefreshSession([self, request](bool confirmed) {
        // The weak reference covers a list destroyed in the meantime, the number one that was
        // disabled or restarted.
        if (self && self->_request == request)
            self->RefreshAnswer(confirmed);
    });
}

void TicketContentViewer::RefreshAnswer(bool confirmed)
{
    OnlineManager* online = cachedManagers ? cachedManagers->online.get() : nullptr;
    if (!confirmed || !online) {
        Info(503);
        EndTransaction();
        return;
    }
    Ref<TicketContentViewer> self(this);
    const std::uint64_t request = _request;
    // The token is read only now, after the session refresh, so one renewed by the refresh is the
    // one sent.
    online->GetConfiguracionesViewer(SessionManager::session.token,
        [self, request](const OnlineResult<std::optional<Configuraciones>>& answer) {
            if (self && self->_request == request)
                self->ListAnswer(answer);
        });
}

// The answer has two layers: an Error, or an optional list that may itself be empty. Both an Error
// and an empty optional end the run with message 503, but only an Error has a text to log. The
// list may also have been disabled by now, in which case no coroutine is started.
void TicketContentViewer::ListAnswer(const OnlineResult<std::optional<Configuraciones>>& answer)
{
    const auto* list = std::get_if<std::optional<Configuraciones>>(&answer);
    if (!list || !*list || !isActiveAndEnabled()) {
        if (const auto* error = std::get_if<Error>(&answer))
            Log::Warning("TicketContentViewer: the configuration list failed: " + error->message);
        Info(503);
        EndTransaction();
        return;
    }
    StartCoroutine(Downloading(**list));
}

// Runs as the answer callback while Downloading polls downloadingRequest. The bytes are copied
// before the state changes, and an empty scene still counts as received.
void TicketContentViewer::DownloadBinarioEscena(const OnlineResult<std::vector<std::uint8_t>>& answer)
{
    if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&answer)) {
        configurationRequest.binario_escena = *bytes;
        downloadingRequest = 1;
    } else {
        downloadingRequest = -1;
    }
}

void TicketContentViewer::DownloadBinarioImagen(const OnlineResult<std::vector<std::uint8_t>>& answer)
{
    if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&answer)) {
        if (bytes->empty())
            configurationRequest.binario_imagen.reset();
        else
            configurationRequest.binario_imagen = *bytes;
        downloadingRequest = 1;
    } else {
        downloadingRequest = -1;
    }
}

// Writes one record inside a transaction point so that a failed update leaves no partial change.
// Failures, including a missing data service, come back as false, which makes Downloading fall
// back to the stored copy.
bool TicketContentViewer::Store(Configuracion& record)
{
    DataService* data = cachedDatabase ? cachedDatabase->dataservice.get() : nullptr;
    if (!data)
        return false;
    try {
        data->SaveTransactionPoint();
        data->UpdateConfiguracionViewer(record);
        data->ReleaseTransactionPoint();
        return true;
    } catch (const std::exception& e) {
        Log::Warning(std::string("TicketContentViewer: storing a configuration failed: ") + e.what());
        // A depth of zero means no point is open, as when SaveTransactionPoint itself threw, and
        // then there is nothing to roll back.
        if (data->transactionDepth() > 0)
            data->RollbackTransactionPoint();
        return false;
    }
}

// Takes the list by value because the coroutine outlives the callback whose answer it came from; a
// reference would dangle after the first wait.
Routine TicketContentViewer::Downloading(Configuraciones list)
{
    // The old rows are removed only once a list has arrived, so a failed login or list request
    // leaves them in place.
    ClearTicketContent();
    if (!list.data || list.data->empty()) {
        Info(507);
        EndTransaction();
        co_return;
    }
    const std::string token = SessionManager::session.token;
    Ref<DatabaseManager> database = cachedDatabase;
    OnlineManager* online = cachedManagers ? cachedManagers->online.get() : nullptr;
    bool failed = false;
    const std::uint64_t request = _request;
    Ref<TicketContentViewer> self(this);
    for (const Configuracion& listed : *list.data) {
        configurationRequest = listed;
        configurationRequest.binario_escena.reset();
        configurationRequest.binario_imagen.reset();
        // Starts as failed, so without an online manager both downloads are skipped and the stored
        // copy is tried.
        downloadingRequest = -1;
        if (online) {
            // Set to pending before the request goes out: an answer delivered during the call
            // would otherwise be overwritten and the loop below would wait forever.
            downloadingRequest = 0;
            online->DownloadConfiguration(listed.id, token,
                [self, request](const OnlineResult<std::vector<std::uint8_t>>& answer) {
                    if (self && self->_request == request)
                        self->DownloadBinarioEscena(answer);
                });
            while (downloadingRequest == 0)
                co_await NextFrame();
        }
        // The image is requested only after the scene has arrived. State 1 can be reached only
        // through the request above, so online is not null here.
        if (downloadingRequest == 1) {
            downloadingRequest = 0;
            online->DownloadConfigurationImage(listed.id, token,
                [self, request](const OnlineResult<std::vector<std::uint8_t>>& answer) {
                    if (self && self->_request == request)
                        self->DownloadBinarioImagen(answer);
                });
            while (downloadingRequest == 0)
                co_await NextFrame();
        }
        Configuracion record = configurationRequest;
        // Both downloads and the store must succeed. If the second of three configurations loses
        // only its image, rows one and three show the new data, row two shows its older stored
        // copy or is left out, and message 514 appears once at the end.
        if (downloadingRequest == 1 && Store(record)) {
            AddRow(record);
            continue;
        }
        failed = true;
        std::optional<Configuracion> stored;
        try {
            if (database && database->dataservice)
                stored = database->dataservice->GetConfiguracionById(listed.id);
        } catch (const std::exception& e) {
            Log::Warning(std::string("TicketContentViewer: ") + e.what());
        }
        if (stored)
            AddRow(*stored);
    }
    if (failed)
        Info(514);
    endDownload = true;
    EndTransaction();
}

// ---- from the device ----

void TicketContentViewer::PopulateNotSyncronized()
{
    TakeServices();
    try {
        // Thrown so that a hidden list shares the failure path below, with its log entry and
        // message 513.
        if (!isActiveAndEnabled())
            throw std::runtime_error("TicketContentViewer: the list is not shown");
        ++_request;
        BeginTransaction();
        StartCoroutine(Listing());
    } catch (const std::exception& e) {
        Log::Warning(e.what());
        EndTransaction();
        Info(513);
    }
}

Routine TicketContentViewer::Listing()
{
    co_await WaitForSeconds(kListingDelay);
    std::vector<Configuracion> records;
    try {
        if (!cachedDatabase || !cachedDatabase->dataservice)
            throw std::runtime_error("no open database");
        records = cachedDatabase->dataservice->GetConfiguracionesViewer(SessionManager::session.id,
                                                                        SessionManager::session.profile);
    } catch (const std::exception& e) {
        // The panel must drop: the listing ends here with its message.
        Log::Warning(std::string("TicketContentViewer: reading the configurations failed: ") + e.what());
        Info(513);
        EndTransaction();
        co_return;
    }
    // The records live in the coroutine's own frame, so the references stay valid across the
    // waits. With eight records the rows appear from 1 s to about 2.75 s, and the transaction ends
    // at about 3 s, after the last pause.
    for (const Configuracion& record : records) {
        AddRow(record);
        co_await WaitForSeconds(kRowDelay);
    }
    EndTransaction();
}
