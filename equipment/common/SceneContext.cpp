/*
 * Copies the layout settings and visibility of an ItemScene into a plain value, along with
 * pointers to the scene's own table and list. The settings do not follow later changes in the
 * scene, and the pointers are not owned here.
 */
#include "equipment/common/SceneContext.h"

#include "editor/items/ItemScene.h"

SceneContext SceneContext::Active() { return Of(ItemScene::ActiveItemScene()); }

SceneContext SceneContext::Of(ItemScene* scene)
{
    SceneContext context;
    if (!scene)
        return context;
    // A scene of any kind other than EDITOR is treated as a viewer.
    const bool editor = scene->SceneKind() == ItemScene::Kind::EDITOR;
    context.kind = editor ? Kind::EDITOR : Kind::VIEWER;
    context.blockLength = scene->BlockLengthSetting();
    context.blocksPerRack = scene->BlocksPerRackSetting();
    context.rackLevels = scene->RackLevelsSetting();
    context.rackRows = scene->RackRowsSetting();
    context.currentVisibility = scene->CurrentVisibility();
    context.itemTable = scene->SceneItemDictionary();
    if (editor) {
        context.identifierSource = scene;
        context.objectsToIgnoreList = scene->ObjectsToIgnoreList();
    }
    return context;
}

std::string SceneContext::CreateNewGuid() const
{
    return editor() && identifierSource ? identifierSource->CreateNewGuid() : std::string();
}
