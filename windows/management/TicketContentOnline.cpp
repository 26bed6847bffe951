/*
 * Fills the management list with configuration rows and moves the checked ones to another client.
 * PopulateCurrentProjectConfiguration reads the client's local records and asks the server for its
 * list, which LoadOnlineTicketsCallback merges into rows; PopulateNotAssigned fills the list from
 * the local database alone. A reassignment collects the checked ids, synchronises through the
 * window, moves server records by request and local links in a transaction, then refills the list.
 * _listRequest ties an answer to the fill that asked for it, and _listHold keeps the waiting panel
 * up meanwhile.
 */
#include "windows/management/TicketContentOnline.h"

#include "engine/core/Culture.h"
#include "engine/io/Json.h"
#include "engine/log/Log.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Toggle.h"
#include "services/database/DatabaseManager.h"
#include "services/database/DataService.h"
#include "services/hub/Managers.h"
#include "services/messages/MessageManager.h"
#include "services/online/RecordJson.h"
#include "services/session/SessionManager.h"
#include "windows/common/WaitingPanelHold.h"
#include "windows/edit/Ticket.h"
#include "windows/management/FiltersOnlineDropdown.h"
#include "windows/management/FiltersOnlineToggle.h"
#include "windows/management/WindowManagement.h"

#include <algorithm>
#include <exception>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>

TicketContentOnline::TicketContentOnline() = default;
// Defined here, where WaitingPanelHold is a complete type, because destroying the owning pointer
// in _listHold needs its definition.
TicketContentOnline::~TicketContentOnline() = default;

// A copy takes the scene references and data, never a panel hold.
TicketContentOnline::TicketContentOnline(const TicketContentOnline& other)
    : TransactionBehaviour(other), ticketOnlineTemplateReference(other.ticketOnlineTemplateReference),
      ticketNotAssignedReference(other.ticketNotAssignedReference), windowManagement(other.windowManagement),
      filtersOnlineToggle(other.filtersOnlineToggle), filtersOnlineDropdown(other.filtersOnlineDropdown),
      configuracionVersionDictionary(other.configuracionVersionDictionary),
      listaConfiguraciones(other.listaConfiguraciones), idsOnline(other.idsOnline), idsLocal(other.idsLocal),
      cachedManagers(other.cachedManagers), cachedDatabase(other.cachedDatabase), cachedSession(other.cachedSession),
      cachedLoader(other.cachedLoader), cachedMessages(other.cachedMessages), isReady(other.isReady)
{
}

void TicketContentOnline::Initialize()
{
    // isReady turns true only when the hub was found, so a call made too early is tried again by
    // the next one instead of leaving the services null for good.
    if (isReady)
        return;
    cachedManagers = Managers::instance;
    if (cachedManagers) {
        cachedDatabase = cachedManagers->database;
        cachedSession = cachedManagers->sessionManager;
        cachedLoader = cachedManagers->loader;
        cachedMessages = cachedManagers->messages;
    }
    isReady = static_cast<bool>(cachedManagers);
}

DataService* TicketContentOnline::Data() const
{
    return cachedDatabase ? cachedDatabase->dataservice.get() : nullptr;
}

void TicketContentOnline::Info(int code)
{
    if (cachedMessages)
        cachedMessages->PopupInfo(cachedMessages->GetMessage(code));
}

void TicketContentOnline::OnDisable()
{
    // A list answer arriving later is not taken; the panel drops now.
    ++_listRequest;
    ReleaseListHold();
    onlineTransactionActive = false;
}

void TicketContentOnline::ReleaseListHold()
{
    if (_listHold)
        _listHold->Release();
    _listHold.reset();
}

// ---- the lists ----

void TicketContentOnline::StorageLocalVersion()
{
    // Empties the record list along with the version table, so a caller that fills
    // listaConfiguraciones must do so after this call. When an id is read twice, the last version
    // stays.
    configuracionVersionDictionary.clear();
    listaConfiguraciones.clear();
    DataService* data = Data();
    if (!data)
        return;
    for (const Configuracion& copy : data->GetConfiguracionesVersion())
        configuracionVersionDictionary[copy.id] = copy.version;
}

// Sorts positions instead of records, with one culture key made per name rather than one per
// comparison. Names "b", "a" give order {1, 0}, and the records are then moved out in that order.
// The sort is stable, so equal names keep their earlier order. The views in names point into list,
// so the keys must be made before any record is moved.
void TicketContentOnline::SortByName(std::vector<Configuracion>& list)
{
    std::vector<std::string_view> names;
    names.reserve(list.size());
    for (const Configuracion& c : list)
        names.push_back(c.nombre);
    const std::vector<std::string> keys = Culture::Current().SortKeys(names);
    std::vector<std::size_t> order(list.size());
    std::iota(order.begin(), order.end(), std::size_t {0});
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<Configuracion> sorted;
    sorted.reserve(list.size());
    for (std::size_t i : order)
        sorted.push_back(std::move(list[i]));
    list = std::move(sorted);
}

void TicketContentOnline::MergeServerConfigurations(DataService& data, std::vector<Configuracion>& list,
                                                    const std::vector<Configuracion>& server)
{
    // The local copies, read once: the first row of each server id.
    std::unordered_map<std::int32_t, Configuracion> copies;
    for (Configuracion& copy : data.GetConfiguracionesLocalCopies())
        copies.try_emplace(copy.id, std::move(copy));
    list.reserve(list.size() + server.size());
    for (const Configuracion& listed : server) {
        Configuracion& record = list.emplace_back(listed);
        auto copy = copies.find(record.id);
        // The server's record does not know this device's row, so the local key and flags are laid
        // over it while the version stays the server's. Server id 40 with a local copy under
        // local_id 7 becomes one record with id 40 and local_id 7. Ids of 0 or below, such as -1,
        // name no server record and are not matched.
        if (copy != copies.end() && record.id > 0) {
            record.local_id = copy->second.local_id;
            record.sincronizado = copy->second.sincronizado;
            record.asignado = copy->second.asignado;
        }
    }
    SortByName(list);
}

void TicketContentOnline::PopulateCurrentProjectConfiguration()
{
    Initialize();
    ClearTicketContent();
    // Makes any answer still on its way stale. If request 4 is pending and the list is filled
    // again, the counter becomes 5; the late answer carries 4, fails the comparison in the
    // callback, and cannot add its rows to the new list.
    ++_listRequest;
    ReleaseListHold();
    DataService* data = Data();
    SessionManager* session = cachedSession.get();
    OnlineManager* online = cachedManagers ? cachedManagers->online.get() : nullptr;
    if (!data || !session || !session->currentProject || !online) {
        Log::Warning("TicketContentOnline: no database, client or server connection for the list");
        Info(503);
        return;
    }
    try {
        StorageLocalVersion();
        listaConfiguraciones = data->GetConfiguracionesLocalesByProyecto(session->currentProject->id);
    } catch (const std::exception& e) {
        Log::Warning(std::string("TicketContentOnline: reading the local configurations failed: ") + e.what());
        listaConfiguraciones.clear();
        Info(513);
        return;
    }
    // Taken before the request is sent, so the answer finds a hold to release. A stale answer
    // releases nothing, because the hold by then belongs to a newer fill or is already gone.
    _listHold = std::make_unique<WaitingPanelHold>(PanelLoader(), gameObject()->name);
    Ref<TicketContentOnline> self(this);
    const std::uint64_t request = _listRequest;
    online->GetFilteredConfigurations(session->currentProject->id, SessionManager::session.token,
        [self, request](const OnlineResult<std::optional<Configuraciones>>& answer) {
            if (self && self->_listRequest == request)
                self->LoadOnlineTicketsCallback(answer);
        });
}

void TicketContentOnline::LoadOnlineTicketsCallback(const OnlineResult<std::optional<Configuraciones>>& answer)
{
    const auto* list = std::get_if<std::optional<Configuraciones>>(&answer);
    try {
        // Two cases end here: an error, where list is null, and an answer without a record, where
        // *list is empty. In both the local records already read are dropped too, so the list
        // stays empty instead of showing a partial one. A record without data is no failure: the
        // local rows are shown alone.
        if (!list || !*list) {
            if (const auto* error = std::get_if<Error>(&answer))
                Log::Info("TicketContentOnline: the server's list failed: " + error->message + " "
                          + error->serverMessage);
            listaConfiguraciones.clear();
            Info(503);
        } else {
            if ((*list)->data) {
                if (DataService* data = Data())
                    MergeServerConfigurations(*data, listaConfiguraciones, *(*list)->data);
            }
            PopulateContent();
        }
    } catch (const std::exception& e) {
        Log::Warning(std::string("TicketContentOnline: building the list failed: ") + e.what());
        ClearTicketContent();
        listaConfiguraciones.clear();
        Info(503);
    }
    ReleaseListHold();
}

void TicketContentOnline::PopulateContent()
{
    if (filtersOnlineToggle)
        filtersOnlineToggle->SetTotalTicketCheck(static_cast<int>(listaConfiguraciones.size()));
    for (const Configuracion& record : listaConfiguraciones) {
        auto local = configuracionVersionDictionary.find(record.id);
        // -1 stands for no local copy. A copy at version 2 of a server record at version 3 is
        // shown from (2, 3), and one never downloaded from (-1, 3).
        const std::int32_t localVersion = local == configuracionVersionDictionary.end() ? -1 : local->second;
        Ticket* ticket = GenerateTicket();
        if (!ticket)
            return;
        ticket->TicketConfiguration(record);
        ticket->FormatVersionText(localVersion, record.version);
    }
}

void TicketContentOnline::PopulateNotAssigned()
{
    Initialize();
    ClearTicketContent();
    ++_listRequest;
    ReleaseListHold();
    DataService* data = Data();
    if (!data)
        return;
    try {
        StorageLocalVersion();
        listaConfiguraciones = data->GetConfiguracionesByNotAssigned();
    } catch (const std::exception& e) {
        Log::Warning(std::string("TicketContentOnline: reading the unassigned configurations failed: ") + e.what());
        listaConfiguraciones.clear();
        Info(513);
        return;
    }
    if (filtersOnlineToggle)
        filtersOnlineToggle->SetTotalTicketCheck(static_cast<int>(listaConfiguraciones.size()));
    for (const Configuracion& record : listaConfiguraciones) {
        Ticket* ticket = GenerateTicketNotAssigned();
        if (!ticket)
            return;
        ticket->TicketConfiguration(record);
        // These records come from the local database alone, so the version goes in the local place
        // and -1 in the server's.
        ticket->FormatVersionText(record.version, -1);
    }
}

Ticket* TicketContentOnline::Generate(GameObject* rowTemplate, const char* field)
{
    if (!rowTemplate) {
        Log::Warning(std::string("TicketContentOnline no asignado ") + field);
        return nullptr;
    }
    GameObject* row = Instantiate(rowTemplate, transform());
    row->transform()->localScale = Vector3(1.0f);
    row->SetActive(true);
    return row->GetComponent<Ticket>();
}

Ticket* TicketContentOnline::GenerateTicket()
{
    return Generate(ticketOnlineTemplateReference.get(), "ticketOnlineTemplateReference");
}

Ticket* TicketContentOnline::GenerateTicketNotAssigned()
{
    return Generate(ticketNotAssignedReference.get(), "ticketNotAssignedReference");
}

void TicketContentOnline::ClearTicketContent()
{
    if (filtersOnlineToggle)
        filtersOnlineToggle->ResetToggles();
    // Hidden at once, freed at the frame's end: a list refilled in the same
    // frame shows and counts only its new rows.
    Transform* list = transform();
    for (int i = list->childCount(); i-- > 0;) {
        GameObject* row = list->GetChild(i)->gameObject();
        row->SetActive(false);
        Destroy(row);
    }
}

void TicketContentOnline::ResetContent()
{
    configuracionVersionDictionary.clear();
    listaConfiguraciones.clear();
    ClearTicketContent();
}

// ---- reassignment ----

std::vector<std::shared_ptr<Configuracion>> TicketContentOnline::CheckedRecords() const
{
    std::vector<std::shared_ptr<Configuracion>> checked;
    Transform* list = transform();
    for (int i = 0; i < list->childCount(); ++i) {
        GameObject* row = list->GetChild(i)->gameObject();
        // Rows removed by ClearTicketContent can remain children until the frame ends; they are
        // inactive by then, and this test keeps their checks out.
        if (!row->activeSelf())
            continue;
        Ticket* ticket = row->GetComponent<Ticket>();
        if (ticket && ticket->toggleReference && ticket->toggleReference->isOn() && ticket->TicketConfiguration())
            checked.push_back(ticket->TicketConfiguration());
    }
    return checked;
}

// Takes the ids before synchronising, since the rows may have changed when the callback runs. A
// record without a server id can only be named by its local key: (id -1, local_id 7) adds 7 to
// idsLocal, while (id 12, local_id 3) adds 12 to idsOnline.
void TicketContentOnline::ReassingAssignedConfigurations()
{
    Initialize();
    idsOnline.clear();
    idsLocal.clear();
    for (const auto& record : CheckedRecords()) {
        if (record->id == -1)
            idsLocal.push_back(record->local_id);
        else
            idsOnline.push_back(record->id);
    }
    if (!windowManagement) {
        Log::Warning("TicketContentOnline no asignado windowManagement");
        return;
    }
    Ref<TicketContentOnline> self(this);
    windowManagement->SyncronizeDataSimpleAction([self] {
        if (self)
            self->SyncronizeCallback();
    });
}

void TicketContentOnline::SyncronizeCallback()
{
    DataService* data = Data();
    SessionManager* session = cachedSession.get();
    if (!data || !session || !session->currentProject)
        return;
    std::vector<std::int32_t> held;
    try {
        held = data->TotalConfiguracionesEnProyecto(session->currentProject->id);
    } catch (const std::exception& e) {
        Log::Warning(std::string("TicketContentOnline: reading the client's links failed: ") + e.what());
        Info(502);
        return;
    }
    bool removed = false;
    // Drops server ids the client no longer holds after the synchronisation. With idsOnline {3, 5,
    // 8} and held {3, 8}, 5 is erased and message 511 is shown before the move goes on with the
    // rest. Walking from the end keeps the positions still to be visited unchanged by an erase.
    for (std::size_t i = idsOnline.size(); i-- > 0;)
        if (std::find(held.begin(), held.end(), idsOnline[i]) == held.end()) {
            idsOnline.erase(idsOnline.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    if (!removed) {
        ReassignConfiguration();
        return;
    }
    Ref<TicketContentOnline> self(this);
    if (cachedMessages)
        cachedMessages->PopupInfo([self] {
            if (self)
                self->ReassignConfiguration();
        }, cachedMessages->GetMessage(511));
}

// Moves the links of idsLocal to the target client together or not at all. An empty list counts as
// success without needing a database, so callers report a failure only when links were really left
// behind.
bool TicketContentOnline::MoveLocalLinks(std::int32_t target)
{
    if (idsLocal.empty())
        return true;
    DataService* data = Data();
    if (!data)
        return false;
    try {
        data->SaveTransactionPoint();
        for (std::int32_t localId : idsLocal)
            data->UpdateConfiguracion_ProyectoByLocalId(localId, target);
        data->ReleaseTransactionPoint();
        return true;
    } catch (const std::exception& e) {
        Log::Warning(std::string("TicketContentOnline: moving the device links failed: ") + e.what());
        if (data->transactionDepth() > 0)
            data->RollbackTransactionPoint();
        return false;
    }
}

void TicketContentOnline::ReassignConfiguration()
{
    // Kept in a member because the server's answer comes later, when the dropdown may show another
    // client; the local links must go to the client named in the request.
    _reassignTarget = filtersOnlineDropdown ? filtersOnlineDropdown->GetIdClientSelected() : -1;
    const std::int32_t target = _reassignTarget;
    SessionManager* session = cachedSession.get();
    OnlineManager* online = cachedManagers ? cachedManagers->online.get() : nullptr;
    if (target <= 0 || !session || !session->currentProject) {
        Log::Warning("TicketContentOnline: no client chosen for the reassignment");
        return;
    }
    // With only local records checked there is nothing to ask the server, so the links move at
    // once and no online transaction is begun.
    if (idsOnline.empty()) {
        if (!MoveLocalLinks(target))
            Info(502);
        PopulateCurrentProjectConfiguration();
        return;
    }
    BeginTransaction();
    if (!online) {
        // Uses the same path as a refusal by the server, so the transaction just begun is ended
        // and message 502 is shown.
        UploadReassignedConfigurationCallback(Error("no server connection", -1, false));
        return;
    }
    Ref<TicketContentOnline> self(this);
    online->UploadReassignConfiguration(session->currentProject->id, target, Json::Write(ProyectoAsignado(idsOnline)),
        SessionManager::session.token, [self](const OnlineResult<std::optional<Configuracion>>& answer) {
            if (self)
                self->UploadReassignedConfigurationCallback(answer);
        });
}

void TicketContentOnline::UploadReassignedConfigurationCallback(const OnlineResult<std::optional<Configuracion>>& answer)
{
    if (const auto* error = std::get_if<Error>(&answer)) {
        Log::Info("TicketContentOnline: the reassignment was refused: " + error->message + " " + error->serverMessage);
        // The local links are left alone here: moving them after a refusal would part the device
        // from the server.
        Info(502);
        EndTransaction();
        return;
    }
    // The server moved its configurations; the device's own links follow.
    if (!MoveLocalLinks(_reassignTarget))
        Info(502);
    PopulateCurrentProjectConfiguration();
    EndTransaction();
}

// Unassigned records are named by local_id whatever their server id, because this move changes
// local links only. idsOnline is still cleared, so ids of an earlier reassignment do not linger.
void TicketContentOnline::ReassingNotAssignedConfigurations()
{
    Initialize();
    idsOnline.clear();
    idsLocal.clear();
    for (const auto& record : CheckedRecords())
        idsLocal.push_back(record->local_id);
    if (!windowManagement) {
        Log::Warning("TicketContentOnline no asignado windowManagement");
        return;
    }
    Ref<TicketContentOnline> self(this);
    windowManagement->SyncronizeDataSimpleAction([self] {
        if (self)
            self->SyncronizeNotAssignedCallback();
    });
}

void TicketContentOnline::SyncronizeNotAssignedCallback()
{
    _reassignTarget = filtersOnlineDropdown ? filtersOnlineDropdown->GetIdClientSelected() : -1;
    if (_reassignTarget <= 0) {
        Log::Warning("TicketContentOnline: no client chosen for the reassignment");
        return;
    }
    if (!MoveLocalLinks(_reassignTarget))
        Info(502);
    // Refills the list after a failed move as well: its rows are read again from the database, so
    // they show what is really unassigned.
    PopulateNotAssigned();
}
