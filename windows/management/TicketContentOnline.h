#pragma once

#include "engine/scene/Ref.h"
#include "services/online/Configuraciones.h"
#include "services/online/OnlineManager.h"
#include "services/records/Configuracion.h"
#include "windows/common/TransactionBehaviour.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class DataService;
class DatabaseManager;
class FiltersOnlineDropdown;
class FiltersOnlineToggle;
class GameObject;
class LoaderManager;
class Managers;
class MessageManager;
class SessionManager;
class Ticket;
class WaitingPanelHold;
class WindowManagement;

// The management tab's list; the parent of its rows. Either the current
// client's configurations (those only on this device, then the server's,
// annotated from their local copies, all ordered by name in the culture's
// string order) or the configurations assigned to no client. It also moves
// checked configurations to another client.
class TicketContentOnline : public TransactionBehaviour {
public:
    Ref<GameObject> ticketOnlineTemplateReference;
    Ref<GameObject> ticketNotAssignedReference;
    Ref<WindowManagement> windowManagement;
    Ref<FiltersOnlineToggle> filtersOnlineToggle;
    Ref<FiltersOnlineDropdown> filtersOnlineDropdown;
    // Server id -> version of its local copy.
    std::map<std::int32_t, std::int32_t> configuracionVersionDictionary;
    std::vector<Configuracion> listaConfiguraciones;
    // The reassignment's selection: server ids, and local keys of
    // configurations that exist only on this device.
    std::vector<std::int32_t> idsOnline;
    std::vector<std::int32_t> idsLocal;
    Ref<Managers> cachedManagers;
    Ref<DatabaseManager> cachedDatabase;
    Ref<SessionManager> cachedSession;
    Ref<LoaderManager> cachedLoader;
    Ref<MessageManager> cachedMessages;
    bool isReady = false;

    TicketContentOnline();
    TicketContentOnline(const TicketContentOnline& other);
    ~TicketContentOnline() override;

    // Takes the hub's services once; later calls do nothing.
    void Initialize();

    // The current client's list: local-only rows at once into the list,
    // the server's on their answer (message 503 and no rows when it fails).
    void PopulateCurrentProjectConfiguration();
    // The configurations assigned to no client, at once, without the server.
    void PopulateNotAssigned();
    // Rebuilds the version map from the local copies.
    void StorageLocalVersion();
    // Resets the row checks and destroys every row, last first.
    void ClearTicketContent();
    // ClearTicketContent after forgetting the version map and the list.
    void ResetContent();
    Ticket* GenerateTicket();
    Ticket* GenerateTicketNotAssigned();
    void LoadOnlineTicketsCallback(const OnlineResult<std::optional<Configuraciones>>& answer);
    void PopulateContent();

    // Moves the checked rows of the current client's list to the chosen
    // client: local-only ones by their device link, the others by one
    // server request. Local links move only after the server accepted
    // (message 502 and nothing moved on a refusal).
    void ReassingAssignedConfigurations();
    // Moves the checked rows of the not-assigned list to the chosen client
    // (nothing goes to the server).
    void ReassingNotAssignedConfigurations();
    void SyncronizeCallback();
    void ReassignConfiguration();
    void UploadReassignedConfigurationCallback(const OnlineResult<std::optional<Configuracion>>& answer);
    void SyncronizeNotAssignedCallback();

    // Orders `list` by name in the current culture's string order, keeping
    // the order of equal names.
    static void SortByName(std::vector<Configuracion>& list);
    // Appends the server's records to `list` (the device-only ones), each
    // annotated with the local key and flags of its local copy, and orders
    // the whole by name.
    static void MergeServerConfigurations(DataService& data, std::vector<Configuracion>& list,
                                          const std::vector<Configuracion>& server);

protected:
    void OnDisable() override;

private:
    DataService* Data() const;
    void Info(int code);
    Ticket* Generate(GameObject* rowTemplate, const char* field);
    // Checked rows' records, in child order.
    std::vector<std::shared_ptr<Configuracion>> CheckedRecords() const;
    // Moves every idsLocal configuration's device link to `target` in one
    // savepoint; false (rolled back, logged) on failure.
    bool MoveLocalLinks(std::int32_t target);
    void ReleaseListHold();

    std::unique_ptr<WaitingPanelHold> _listHold;
    // Tells the answers of the current list request from late ones.
    std::uint64_t _listRequest = 0;
    std::int32_t _reassignTarget = -1;
};
