#pragma once

#include "engine/scene/Behaviour.h"
#include "services/database/DataService.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// The hub's database component: holds the edition's file name and the one
// DataService, and makes configuration GUIDs. Everything reaches the
// database through `dataservice`; the connection is closed when this
// component is destroyed.
class DatabaseManager : public Behaviour {
public:
    // "veskConfigurator.db" or "veskConfiguratorViewer.db"; set by the start
    // steps before InitializeDatabaseManager.
    std::string databaseName;
    // The per-application data folder and the package folder holding the
    // pre-filled copy (set by whoever builds the hub).
    std::filesystem::path dataFolder;
    std::filesystem::path packageFolder;
    // Draws a GUID text (36 characters, hyphenated, lower case). Random by
    // default; tests put their own in place.
    std::function<std::string()> guidSource = NewRandomGuid;

    // The current service; none until InitializeDatabaseManager ran.
    std::unique_ptr<DataService> dataservice;

    // Makes a new DataService for databaseName (which puts back a file left
    // by an interrupted upgrade) and keeps it, closing the previous one.
    void InitializeDatabaseManager();

    // A GUID that no stored configuration has as Uuid: draws again for as
    // long as one is found.
    std::string GenerateNewUUID();

    // A random (version 4) GUID text.
    static std::string NewRandomGuid();

protected:
    void OnDestroy() override;
};
