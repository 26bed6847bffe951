#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

#include <functional>

class DatabaseManager;
class LoaderManager;
struct UpgradeResult;

// The upgrade step of the "Upgrade" scene: installs or upgrades the
// edition's database file (see DatabaseUpgrade), unpacks the AR data sets
// on every start but the first, then asks the loader for "Loading" and
// removes itself. When the file cannot be made ready the program ends with
// a message and a non-zero exit code instead of staying in this scene.
class UpgradeManager : public Behaviour {
public:
    Ref<DatabaseManager> cachedDatabaseManager;
    Ref<LoaderManager> cachedLoaderManager;
    bool canUpgrade = false;

    UpgradeManager() = default;
    UpgradeManager(const UpgradeManager& other)
        : Behaviour(other), cachedDatabaseManager(other.cachedDatabaseManager),
          cachedLoaderManager(other.cachedLoaderManager)
    {
    }

protected:
    void Awake() override;

private:
    Routine UpgradeApplication();
    void End(const UpgradeResult& result);
};
