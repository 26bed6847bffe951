/*
 * Fills two registries at start-up: the item models of the equipment kinds, and the scenes, where
 * a name is bound to the function that builds the scene's objects. Builders that depend on the
 * start options carry their own copies of them, so they do not rely on the caller's objects.
 */
#include "app/SceneRegistry.h"

#include "editor/EditorScene.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "equipment/carriers/CarrierItemModels.h"
#include "equipment/conveyors/ConveyorItemModels.h"
#include "equipment/foamline/CutterItemModels.h"
#include "equipment/foamline/FoamMachineModels.h"
#include "equipment/foamline/LooperModel.h"
#include "equipment/halls/HallItemModels.h"
#include "equipment/print/PrintItemModels.h"
#include "equipment/site/SiteModels.h"
#include "equipment/stations/StationModels.h"
#include "equipment/storage/StorageItemModels.h"
#include "services/hub/Managers.h"
#include "services/hub/SceneNames.h"
#include "services/startup/InitializeApplication.h"
#include "services/startup/StartingBehaviour.h"
#include "services/startup/UpgradeManager.h"
#include "viewer/ViewerScene.h"
#include "windows/scenes/WindowsScene.h"
#include "windows/scenes/WindowsViewerScene.h"

#include <string>

void RegisterScenes(const CommandLine& commandLine, const HubConfig& hubConfig)
{
    // The editor's item models of the equipment kinds built so far.
    RegisterPrintItemModels();
    RegisterConveyorItemModels();
    FoamMachineModels::Register();
    CutterItemModels::Register();
    LooperModel::Register();
    StationModels::Register();
    SiteModels::Register();
    RegisterStorageItemModels();
    RegisterHallItemModels();
    RegisterCarrierItemModels();
    const bool viewer = commandLine.viewer;
    // Captures the plain flag and not the reference `commandLine`, since the builder can run after
    // this function has returned.
    SceneManager::RegisterScene(kStartSceneName, [viewer] {
        GameObject::Create("StartingBehaviour")->AddComponent<StartingBehaviour>()->viewerEdition = viewer;
    });
    // hubConfig is captured by value: later changes to the caller's object do not reach the hub.
    SceneManager::RegisterScene("Upgrade", [hubConfig] {
        // The hub has to be built first, because the UpgradeManager is given two of its managers
        // below.
        Managers* hub = BuildHub(hubConfig);
        UpgradeManager* upgrade = GameObject::Create("UpgradeManager")->AddComponent<UpgradeManager>();
        upgrade->cachedDatabaseManager = hub->database;
        upgrade->cachedLoaderManager = hub->loader;
    });
    SceneManager::RegisterScene("Loading", [] {
        GameObject::Create("InitializeApplication")->AddComponent<InitializeApplication>();
    });
    SceneManager::RegisterScene("UI-Windows", BuildWindowsScene);
    SceneManager::RegisterScene("UI-Windows-Viewer", BuildWindowsViewerScene);
    // The editor and viewer names are read from a default-constructed SceneNames, so a changed
    // default there is followed here without an edit.
    SceneManager::RegisterScene(SceneNames().editorSceneName, BuildEditorScene);
    SceneManager::RegisterScene(SceneNames().userSceneName, BuildViewerScene);
}
