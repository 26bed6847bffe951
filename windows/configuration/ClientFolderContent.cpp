/*
 * Turns the projects of the session's current zone into folder rows and removes them again.
 * Filling only appends, so the list has to be cleared between two fillings; WindowClientFolder
 * does this by filling on show and clearing on hide.
 */
#include "windows/configuration/ClientFolderContent.h"

#include "engine/log/Log.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "services/database/DatabaseManager.h"
#include "services/hub/Managers.h"
#include "services/session/SessionManager.h"
#include "windows/configuration/ProyectoFilter.h"

#include <exception>
#include <vector>

void ClientFolderContent::Awake()
{
    // The base step fetches the database manager, without which filling stops at its first check.
    FolderContent::Awake();
    if (Managers* hub = Managers::instance.get())
        cachedSession = hub->sessionManager;
}

void ClientFolderContent::PopulateClientFolders()
{
    if (!cachedDatabase || !cachedDatabase->dataservice) {
        Log::Warning("ClientFolderContent no asignado cachedDatabase");
        return;
    }
    std::int32_t zoneId = -1;
    if (cachedSession && cachedSession->currentZone)
        zoneId = cachedSession->currentZone->id;
    // The whole result is read before the first row is made, so a failed query adds no rows.
    std::vector<Proyecto> proyectos;
    try {
        proyectos = cachedDatabase->dataservice->GetProyectByZona(zoneId);
    } catch (const std::exception& e) {
        Log::Warning(std::string("ClientFolderContent: ") + e.what());
        return;
    }
    for (const Proyecto& proyecto : proyectos) {
        GameObject* row = NewRow("ClientFolderContent");
        // Without a template no later row could be made either, so the filling ends here.
        if (!row)
            return;
        if (ProyectoFilter* filter = row->GetComponent<ProyectoFilter>())
            filter->SetProyecto(proyecto);
    }
    ScrollToTop();
}

void ClientFolderContent::ClearClientFolders()
{
    // Rows are found by their ProyectoFilter; a child object without one stays.
    for (ProyectoFilter* row : gameObject()->GetComponentsInChildren<ProyectoFilter>(true))
        Destroy(row->gameObject());
}
