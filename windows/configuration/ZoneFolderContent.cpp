/*
 * Builds the zone rows from a single database read and later finds them again among the children,
 * so no list of rows is kept.
 */
#include "windows/configuration/ZoneFolderContent.h"

#include "engine/log/Log.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "services/database/DatabaseManager.h"
#include "windows/configuration/ZonaFilter.h"

#include <exception>
#include <vector>

void ZoneFolderContent::PopulateZoneFolders()
{
    if (!cachedDatabase || !cachedDatabase->dataservice) {
        Log::Warning("ZoneFolderContent no asignado cachedDatabase");
        return;
    }
    std::vector<Zona> zonas;
    // The read ends before the first row is made, so a failure adds no rows.
    try {
        zonas = cachedDatabase->dataservice->GetZonas();
    } catch (const std::exception& e) {
        Log::Warning(std::string("ZoneFolderContent: ") + e.what());
        return;
    }
    for (const Zona& zona : zonas) {
        GameObject* row = NewRow("ZoneFolderContent");
        if (!row)
            return;
        if (ZonaFilter* filter = row->GetComponent<ZonaFilter>())
            filter->SetZona(zona);
    }
    ScrollToTop();
}

void ZoneFolderContent::ClearZoneFolders()
{
    // Rows are recognised by their ZonaFilter; children without one are left standing.
    for (ZonaFilter* row : gameObject()->GetComponentsInChildren<ZonaFilter>(true))
        Destroy(row->gameObject());
}
