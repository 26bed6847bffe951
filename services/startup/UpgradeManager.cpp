/*
 * Awake points the database manager at the edition's file and starts a coroutine that runs the
 * whole upgrade in one call, then either ends the program or moves on to the next scene.
 */
#include "services/startup/UpgradeManager.h"

#include "engine/ar/ARDataSets.h"
#include "engine/log/Log.h"
#include "engine/platform/Program.h"
#include "engine/scene/Destroy.h"
#include "services/database/DatabaseManager.h"
#include "services/hub/Managers.h"
#include "services/loader/LoaderManager.h"
#include "services/startup/DatabaseUpgrade.h"

#include <exception>

void UpgradeManager::Awake()
{
    if (!cachedDatabaseManager) {
        Log::Warning("UpgradeManager no asignado cachedDatabaseManager");
        return;
    }
    if (!cachedLoaderManager) {
        Log::Warning("UpgradeManager no asignado cachedLoaderManager");
        return;
    }
    cachedDatabaseManager->databaseName = Managers::DatabaseFileName();
    cachedDatabaseManager->InitializeDatabaseManager();
    StartCoroutine(UpgradeApplication());
}

void UpgradeManager::End(const UpgradeResult& result)
{
    Log::Error(result.message);
    Program::Quit(1);
}

Routine UpgradeManager::UpgradeApplication()
{
    DataService& data = *cachedDatabaseManager->dataservice;
    UpgradeResult result;
    {
        // The inner scope destroys the upgrade, and with it the previous file's rows held in
        // memory, before the coroutine suspends. Only the result and canUpgrade are copied out for
        // the steps that follow.
        DatabaseUpgrade upgrade(data);
        result = upgrade.Run();
        canUpgrade = upgrade.canUpgrade;
    }
    if (result.mustEnd()) {
        End(result);
        co_return;
    }
    co_await NextFrame();
    if (canUpgrade)
        ARDataSets::Extract(data.dataFolder());
    cachedLoaderManager->LoadScene("Loading");
    Destroy(this);
}
