/*
 * Finds the item scene by comparing the active scene's name with the hub's name table; without a
 * hub or a table the answer is null.
 */
#include "editor/items/ItemScene.h"

#include "editor/GeneralManager.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "services/hub/Managers.h"
#include "services/hub/SceneNames.h"

ItemScene* ItemScene::ActiveItemScene()
{
    Managers* hub = Managers::instance.get();
    SceneNames* names = hub ? hub->sceneNames.get() : nullptr;
    if (!names)
        return nullptr;
    const std::string& active = SceneManager::GetActiveScene().name();
    if (active == names->editorSceneName)
        return GeneralManager::Instance();
    // An uninstalled hook is empty, and calling it would throw.
    if ((active == names->userSceneName || active == names->userSceneNameWebGL) && viewerItemScene)
        return viewerItemScene();
    return nullptr;
}
