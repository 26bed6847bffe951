/*
 * Refreshes the local copy of the server's data as one all-or-nothing step. Syncronize queues the
 * caller's action, raises the waiting panel and sends the request; the answer, or an Error made on
 * the spot when no request can be sent, goes to RequestSyncronize. That opens a savepoint, lets
 * Replace check and write the snapshot, then releases the savepoint or rolls back. The queued
 * actions get no result: they run after a failed refresh just as after a good one.
 */
#include "services/session/UpdateLocalDatabase.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "services/database/DatabaseError.h"
#include "services/database/DatabaseManager.h"
#include "services/hub/Managers.h"
#include "services/loader/LoaderManager.h"
#include "services/session/SessionManager.h"

#include <exception>
#include <stdexcept>

namespace {

// A snapshot that cannot be taken as it stands: the refresh rolls back.
class SnapshotError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace

void UpdateLocalDatabase::Awake()
{
    if (!cachedManager)
        cachedManager = Managers::instance;
    if (!cachedOnline && cachedManager)
        cachedOnline = cachedManager->online;
}

Managers* UpdateLocalDatabase::Hub()
{
    if (!cachedManager)
        cachedManager = Managers::instance;
    return cachedManager.get();
}

void UpdateLocalDatabase::Syncronize(std::function<void()> action)
{
    syncronizationEvent.AddListener(std::move(action));
    Managers* hub = Hub();
    if (hub && hub->loader)
        hub->loader->ActivateWaitingPanel(gameObject()->name);
    if (!cachedOnline && hub)
        cachedOnline = hub->online;
    if (!cachedOnline) {
        Log::Warning("UpdateLocalDatabase: no REST client; the local mirror stays as it is");
        // Ending through RequestSyncronize instead of just returning lowers the panel raised above
        // and runs the queued actions.
        RequestSyncronize(Error("no REST client"));
        return;
    }
    if (SessionManager::session.token.empty()) {
        // No login behind this refresh: nothing goes to the server.
        Log::Warning("UpdateLocalDatabase: no session token; the local mirror stays as it is");
        RequestSyncronize(Error("no session token"));
        return;
    }
    Ref<UpdateLocalDatabase> self(this);
    cachedOnline->GetSyncronize(SessionManager::session.token,
        [self](const OnlineResult<std::optional<DataSyncronize>>& o) {
            if (self)
                self->RequestSyncronize(o);
        });
}

// Relies on RequestSyncronize having found the hub, its database and the data service, and on the
// savepoint opened there. The checks for missing arrays come before the first delete.
void UpdateLocalDatabase::Replace(const std::optional<DataSyncronize>& snapshot)
{
    DataService& data = *cachedManager->database->dataservice;
    if (!snapshot)
        throw SnapshotError("no snapshot");
    // A copy, because the links are changed below and the answer is const.
    DataSyncronize s = *snapshot;
    if (!s.zonas || !s.configuraciones_proyectos || !s.proyectos_users)
        throw SnapshotError("the snapshot lacks one of its arrays");
    std::vector<Proyecto> proyectos;
    for (const Zona& zona : *s.zonas) {
        if (!zona.proyectos)
            throw SnapshotError("zone " + std::to_string(zona.id) + " has no project array");
        // Projects arrive nested in their zones but are compared and written as one list: two
        // zones with 2 and 3 projects give 5 entries.
        proyectos.insert(proyectos.end(), zona.proyectos->begin(), zona.proyectos->end());
    }
    // Read from JSON, every one of these is a server link (Local_Id 0).
    for (Configuracion_Proyecto& link : *s.configuraciones_proyectos)
        link.local_id = 0;

    // An unchanged snapshot is not written again: each write is a commit the
    // disk must make durable, and most refreshes bring nothing new.
    if (!data.MirrorHolds(*s.zonas, proyectos, *s.configuraciones_proyectos, *s.proyectos_users)) {
        data.DeleteZonas();
        data.DeleteProyectos();
        data.DeleteProyectos_Users();
        data.DeleteConfiguracion_Proyecto();
        data.CreateProyectos(proyectos);
        data.CreateZonas(*s.zonas);
        data.CreateConfiguracion_Proyecto(*s.configuraciones_proyectos);
        data.CreateProyectos_Users(*s.proyectos_users);
    }

    // Runs for an unchanged snapshot too, within the same savepoint.
    if (Managers::isViewer)
        data.CheckMistakesViewer();
    else
        data.CheckMistakesEditor();
}

void UpdateLocalDatabase::RequestSyncronize(const OnlineResult<std::optional<DataSyncronize>>& o)
{
    std::exception_ptr rollbackFailure;
    Managers* hub = Hub();
    DataService* data = hub && hub->database ? hub->database->dataservice.get() : nullptr;
    if (!data || !data->Connection()) {
        Log::Warning("UpdateLocalDatabase: no open database; the local mirror stays as it is");
    } else {
        // Turns true only once the savepoint exists; if opening it throws, there is nothing of
        // this refresh to roll back.
        bool opened = false;
        try {
            data->SaveTransactionPoint();
            opened = true;
            if (std::holds_alternative<Error>(o)) {
                // Nothing to take: skip the deletes, the effect is the same.
                throw SnapshotError("the request failed: " + std::get<Error>(o).ToString());
            }
            Replace(std::get<std::optional<DataSyncronize>>(o));
            // Inside the try, so a release that fails is rolled back like a failed write.
            data->ReleaseTransactionPoint();
        } catch (const std::exception& e) {
            Log::Warning(std::string("UpdateLocalDatabase: the local mirror was not refreshed: ") + e.what());
            if (opened) {
                try {
                    data->RollbackTransactionPoint();
                } catch (...) {
                    // Held back, since throwing here would leave the waiting panel up and the
                    // queued actions waiting.
                    rollbackFailure = std::current_exception();
                }
            }
        }
    }

    if (hub && hub->loader)
        hub->loader->DeactivateWaitingPanel(gameObject()->name);
    syncronizationEvent.Invoke();
    if (rollbackFailure)
        std::rethrow_exception(rollbackFailure);
}
