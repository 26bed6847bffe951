/*
 * Carries one row's configuration to or from the server after a button press. A press queues its
 * action in syncronizeEvent, has the window synchronise, and runs the action when the
 * configuration is still linked to the current client. A download chains three requests (layout,
 * picture, information) and keeps their bytes in members until one local transaction stores them;
 * an upload sends the record, then writes the server's id and version back. Both meet in
 * SyncronizeThenFinish, which refreshes the local mirror before the row takes ticketRequest and
 * EndTransaction is called.
 */
#include "windows/management/TicketActionsOnline.h"

#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "services/LayoutRecord.h"
#include "services/database/DatabaseError.h"
#include "services/database/DatabaseManager.h"
#include "services/database/DataService.h"
#include "services/hub/Managers.h"
#include "services/messages/MessageManager.h"
#include "services/session/SessionManager.h"
#include "services/session/UpdateLocalDatabase.h"
#include "windows/edit/Ticket.h"
#include "windows/management/TicketContentOnline.h"
#include "windows/management/WindowManagement.h"

#include <exception>
#include <stdexcept>
#include <utility>

void TicketActionsOnline::TakeServices()
{
    if (!managers)
        managers = Managers::instance;
    if (managers) {
        cachedLoader = managers->loader;
        cachedDatabase = managers->database;
        cachedMessages = managers->messages;
        cachedOnline = managers->online;
        cachedSession = managers->sessionManager;
    }
    if (!ticketReference)
        ticketReference = gameObject()->GetComponent<Ticket>();
}

void TicketActionsOnline::Start()
{
    TakeServices();
    if (const Configuracion* record = RowRecord())
        ticketRequest.CopyConfiguracion(*record);
}

void TicketActionsOnline::OnDisable()
{
    // The row goes with its list; nothing it started is waited for any more.
    onlineTransactionActive = false;
}

DataService* TicketActionsOnline::Data() const
{
    return cachedDatabase ? cachedDatabase->dataservice.get() : nullptr;
}

void TicketActionsOnline::Info(int code)
{
    if (cachedMessages)
        cachedMessages->PopupInfo(cachedMessages->GetMessage(code));
}

// Borrows the row's record without taking a share in it: the pointer holds only as long as the row
// keeps that record, so callers copy from it at once and never store it.
const Configuracion* TicketActionsOnline::RowRecord() const
{
    return ticketReference && ticketReference->TicketConfiguration() ? ticketReference->TicketConfiguration().get()
                                                                     : nullptr;
}

// ---- the buttons and the check before each action ----

void TicketActionsOnline::Queue(void (TicketActionsOnline::*action)())
{
    TakeServices();
    syncronizeMessage = cachedMessages ? cachedMessages->GetMessage(515) : std::string();
    // A press that ended early, with no window or with a failed client check, leaves its listener
    // registered. Without this clearing, the next press would run the old action as well as its
    // own.
    syncronizeEvent.RemoveAllListeners();
    Ref<TicketActionsOnline> self(this);
    syncronizeEvent.AddListener([self, action] {
        if (self)
            (self.get()->*action)();
    });
    if (!windowManagement) {
        Log::Warning("TicketActionsOnline no asignado windowManagement");
        return;
    }
    windowManagement->SyncronizeDataSimpleAction([self] {
        if (self)
            self->SyncronizeDownloadCallback();
    });
}

void TicketActionsOnline::DownloadTicketButton() { Queue(&TicketActionsOnline::DownloadAction); }

void TicketActionsOnline::UploadTicketButton() { Queue(&TicketActionsOnline::UploadAction); }

// Runs once the window has synchronised. A configuration with id -1 has no server id to look up,
// so its action runs unchecked; otherwise the project it is linked to must be the current
// client's. With current client 4, a lookup giving 4 goes on, while 6, or the -1 left by a failed
// lookup, shows message 515 with a callback that refills the list, and the action is not run.
void TicketActionsOnline::SyncronizeDownloadCallback()
{
    if (ticketRequest.id != -1) {
        SessionManager* session = cachedSession.get();
        std::int32_t project = -1;
        try {
            if (DataService* data = Data())
                project = data->GetConfiguracion_ProyectoById(-1, ticketRequest.id);
        } catch (const std::exception& e) {
            // No link names the configuration any more: it left this client too.
            Log::Info(std::string("TicketActionsOnline: the configuration belongs to no client: ") + e.what());
        }
        if (!session || !session->currentProject || project != session->currentProject->id) {
            Ref<TicketActionsOnline> self(this);
            Ref<TicketContentOnline> list = ticketContentOnlineReference;
            if (cachedMessages)
                cachedMessages->PopupInfo([list] {
                    if (list)
                        list->PopulateCurrentProjectConfiguration();
                }, syncronizeMessage);
            return;
        }
    }
    syncronizeEvent.Invoke();
    syncronizeEvent.RemoveAllListeners();
}

void TicketActionsOnline::SyncronizeMessageCallback()
{
    if (ticketContentOnlineReference)
        ticketContentOnlineReference->PopulateCurrentProjectConfiguration();
}

// ---- download ----

void TicketActionsOnline::DownloadAction()
{
    if (const Configuracion* record = RowRecord())
        ticketRequest.CopyConfiguracion(*record);
    // With sincronizado 1 the store step writes over an existing local row, so the user is asked
    // first (message 8). With 0 it adds a new row, and the download starts at once.
    if (ticketRequest.sincronizado != 1) {
        GetOnlineConfiguracion();
        return;
    }
    Confirm(8, &TicketActionsOnline::DownloadConfirmationCallback);
}

void TicketActionsOnline::DownloadConfirmationCallback(bool confirm)
{
    if (confirm)
        GetOnlineConfiguracion();
}

void TicketActionsOnline::GetOnlineConfiguracion()
{
    BeginTransaction();
    if (const Configuracion* record = RowRecord())
        ticketRequest.CopyConfiguracion(*record);
    // Bytes of an earlier download must not reach this one: an empty picture answer sets nothing,
    // so an old imagenRequest would be stored as this configuration's picture.
    escenaRequest.reset();
    imagenRequest.reset();
    // Fixed here for the whole chain: the three requests, the log and the final id check use this
    // value.
    _downloadId = ticketRequest.id;
    if (!cachedOnline) {
        DownloadRefused("no server connection");
        return;
    }
    Ref<TicketActionsOnline> self(this);
    cachedOnline->DownloadConfiguration(_downloadId, SessionManager::session.token,
        [self](const OnlineResult<std::vector<std::uint8_t>>& answer) {
            if (self)
                self->DownloadConfigurationCallback(answer);
        });
}

void TicketActionsOnline::DownloadRefused(const std::string& why)
{
    Log::Info("TicketActionsOnline: the download of configuration " + std::to_string(_downloadId)
              + " stores nothing: " + why);
    escenaRequest.reset();
    imagenRequest.reset();
    Info(503);
    EndTransaction();
}

void TicketActionsOnline::DownloadConfigurationCallback(const OnlineResult<std::vector<std::uint8_t>>& answer)
{
    if (const auto* error = std::get_if<Error>(&answer)) {
        DownloadRefused("the layout request failed: " + error->ToString());
        return;
    }
    const auto& bytes = std::get<std::vector<std::uint8_t>>(answer);
    try {
        // Called for its exception alone: the parsed result is dropped and the raw bytes are kept,
        // so bytes that do not parse are never stored.
        DeserializeSaveData(bytes);
    } catch (const std::exception& e) {
        DownloadRefused(std::string("the layout bytes are not a layout record: ") + e.what());
        return;
    }
    escenaRequest = bytes;
    if (!cachedOnline) {
        DownloadRefused("no server connection");
        return;
    }
    Ref<TicketActionsOnline> self(this);
    cachedOnline->DownloadConfigurationImage(_downloadId, SessionManager::session.token,
        [self](const OnlineResult<std::vector<std::uint8_t>>& answer) {
            if (self)
                self->DownloadConfigurationImageCallback(answer);
        });
}

void TicketActionsOnline::DownloadConfigurationImageCallback(const OnlineResult<std::vector<std::uint8_t>>& answer)
{
    if (const auto* error = std::get_if<Error>(&answer)) {
        DownloadRefused("the picture request failed: " + error->ToString());
        return;
    }
    const auto& bytes = std::get<std::vector<std::uint8_t>>(answer);
    if (!bytes.empty()) {
        try {
            Texture::CheckImageHeader(bytes);
        } catch (const std::exception& e) {
            DownloadRefused(std::string("the picture bytes are not a picture: ") + e.what());
            return;
        }
        imagenRequest = bytes;
    }
    if (!cachedOnline) {
        DownloadRefused("no server connection");
        return;
    }
    Ref<TicketActionsOnline> self(this);
    cachedOnline->GetConfigurationInfo(_downloadId, SessionManager::session.token,
        [self](const OnlineResult<std::optional<Configuracion>>& answer) {
            if (self)
                self->DownloadConfigurationInfo(answer);
        });
}

void TicketActionsOnline::DownloadConfigurationInfo(const OnlineResult<std::optional<Configuracion>>& answer)
{
    if (const auto* error = std::get_if<Error>(&answer)) {
        DownloadRefused("the information request failed: " + error->ToString());
        return;
    }
    const auto& info = std::get<std::optional<Configuracion>>(answer);
    if (!info) {
        DownloadRefused("the information answer holds no record");
        return;
    }
    // Only the version is taken from this answer; the other fields stay those of the row. The id
    // test keeps one configuration's version from being stored with another's layout.
    if (info->id != _downloadId) {
        DownloadRefused("the information record is that of configuration " + std::to_string(info->id));
        return;
    }
    // The record to store: the row's, with the server's version and the
    // downloaded bytes moved in (the old layout bytes are not copied only to
    // be replaced; a download without a picture keeps the old one).
    Configuracion record;
    // The old layout is only set aside while the copy is made. It has to go back into
    // ticketRequest, which stays the action's working record when the store fails.
    std::optional<std::vector<std::uint8_t>> oldLayout = std::move(ticketRequest.binario_escena);
    record.CopyConfiguracion(ticketRequest);
    ticketRequest.binario_escena = std::move(oldLayout);
    record.version = info->version;
    record.binario_escena = std::move(escenaRequest);
    if (imagenRequest)
        record.binario_imagen = std::move(imagenRequest);
    escenaRequest.reset();
    imagenRequest.reset();
    // A record with sincronizado 0 has no local row yet, so both flags become 1 before the insert
    // and are written with it. They change in record alone: if the insert fails, ticketRequest
    // still has 0, and a retry inserts again instead of updating a row that does not exist.
    const bool stored = StoreInTransaction("the download", [this, &record](DataService&) {
        if (record.sincronizado != 0) {
            UpdateConfiguracion(record);
        } else {
            record.sincronizado = 1;
            record.asignado = 1;
            CreateConfiguracion(record);
        }
    });
    if (!stored) {
        EndTransaction();
        Info(516);
        return;
    }
    ticketRequest = std::move(record);
    SyncronizeThenFinish();
}

// Turns a result other than 1 into an exception, which is how StoreInTransaction learns that it
// must roll back. Data() is used without a null test, so call this only inside such a store, where
// the database was already found open.
void TicketActionsOnline::CreateConfiguracion(Configuracion& record)
{
    if (Data()->CreateConfiguracion(record) != 1)
        throw DatabaseError("the configuration was not added", DatabaseError::CODE_ERROR);
}

void TicketActionsOnline::UpdateConfiguracion(Configuracion& record)
{
    if (Data()->UpdateConfiguracion(record) != 1)
        throw DatabaseError("no local row has key " + std::to_string(record.local_id), DatabaseError::CODE_ERROR);
}

// ---- upload ----

void TicketActionsOnline::UploadAction()
{
    if (ticketRequest.sincronizado != 1) {
        SetOnlineConfiguracion();
        return;
    }
    Confirm(9, &TicketActionsOnline::UploadConfirmationCallback);
}

void TicketActionsOnline::UploadConfirmationCallback(bool confirm)
{
    if (confirm)
        SetOnlineConfiguracion();
}

// Builds the record to send. One with a server id is read again from the local database, so what
// goes out is the stored copy and not the row's; with id -1 the row's own copy is sent. The
// SetNombre calls must follow that replacement, or their effect would be lost with the replaced
// record.
void TicketActionsOnline::SetOnlineConfiguracion()
{
    Configuracion record;
    std::int32_t project = -1;
    try {
        DataService* data = Data();
        if (!data || !cachedOnline)
            throw std::runtime_error("no open database or server connection");
        record.CopyConfiguracion(ticketRequest);
        if (record.id != -1) {
            std::optional<Configuracion> copy = data->GetConfiguracionById(record.id);
            if (!copy)
                throw DatabaseError("no local copy of configuration " + std::to_string(record.id), DatabaseError::CODE_ERROR);
            record = std::move(*copy);
        }
        record.SetNombre_Imagen();
        record.SetNombre_Escena();
        project = data->GetConfiguracion_ProyectoById(record.local_id, record.id);
    } catch (const std::exception& e) {
        Log::Warning(std::string("TicketActionsOnline: the upload cannot start: ") + e.what());
        Info(517);
        EndTransaction();
        return;
    }
    ticketRequest = record;
    BeginTransaction();
    Ref<TicketActionsOnline> self(this);
    cachedOnline->UploadConfiguration(record, project, SessionManager::session.token,
        [self](const OnlineResult<Configuracion>& answer) {
            if (self)
                self->UploadConfigurationCallback(answer);
        });
}

// Adds the server's id and version to the record that was sent, which ticketRequest still holds.
// For example, a configuration sent with id -1 and answered with id 57, version 1 keeps its
// local_id and is stored with id 57, version 1 and both flags 1.
void TicketActionsOnline::UploadConfigurationCallback(const OnlineResult<Configuracion>& answer)
{
    if (const auto* error = std::get_if<Error>(&answer)) {
        Log::Info("TicketActionsOnline: the server refused the upload: " + error->ToString());
        Info(502);
        EndTransaction();
        return;
    }
    const Configuracion& stored = std::get<Configuracion>(answer);
    Configuracion record;
    record.CopyConfiguracion(ticketRequest);
    record.id = stored.id;
    record.sincronizado = 1;
    record.asignado = 1;
    record.version = stored.version;
    // The row's update and the removal of its project link commit together, so a failure of either
    // one undoes both.
    const bool kept = StoreInTransaction("the upload's answer", [this, &record](DataService& data) {
        UpdateConfiguracion(record);
        data.DeleteConfiguracion_Proyecto(record.id, record.local_id);
    });
    if (!kept) {
        Info(517);
        EndTransaction();
        return;
    }
    ticketRequest = std::move(record);
    if (ticketContentOnlineReference)
        ticketContentOnlineReference->StorageLocalVersion();
    SyncronizeThenFinish();
}

// ---- shared by both ----

void TicketActionsOnline::Confirm(int code, void (TicketActionsOnline::*answer)(bool))
{
    if (!cachedMessages)
        return;
    Ref<TicketActionsOnline> self(this);
    cachedMessages->Popup([self, answer](bool confirm) {
        if (self)
            (self.get()->*answer)(confirm);
    }, MessageManager::FormatConfigurationName(cachedMessages->GetMessage(code), ticketRequest.nombre));
}

bool TicketActionsOnline::StoreInTransaction(const char* what, const std::function<void(DataService&)>& store)
{
    DataService* data = Data();
    try {
        if (!data)
            throw std::runtime_error("no open database");
        data->SaveTransactionPoint();
        store(*data);
        data->ReleaseTransactionPoint();
        return true;
    } catch (const std::exception& e) {
        Log::Warning(std::string("TicketActionsOnline: storing ") + what + " failed: " + e.what());
        // The depth test covers a SaveTransactionPoint that itself failed: with no point open
        // there is nothing to roll back.
        if (data && data->transactionDepth() > 0)
            data->RollbackTransactionPoint();
        return false;
    }
}

void TicketActionsOnline::SyncronizeThenFinish()
{
    // Without a mirror the end step is called directly, so the row still takes the stored record
    // and the transaction still ends.
    UpdateLocalDatabase* mirror = managers ? managers->updateLocalDatabase.get() : nullptr;
    if (!mirror) {
        SyncronizeCallback();
        return;
    }
    Ref<TicketActionsOnline> self(this);
    mirror->Syncronize([self] {
        if (self)
            self->SyncronizeCallback();
    });
}

// ---- the end of both ----

void TicketActionsOnline::SyncronizeCallback()
{
    // The row takes the record only here, after the local store and the mirror refresh; the paths
    // that fail earlier leave it with its previous one.
    if (ticketReference) {
        ticketReference->TicketConfiguration(ticketRequest);
        ticketReference->UpdateVersionOnlineAction(ticketRequest.version);
    }
    EndTransaction();
}
