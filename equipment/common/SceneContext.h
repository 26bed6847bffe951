#pragma once

#include "editor/items/Visibility.h"
#include "engine/scene/Ref.h"

#include <string>
#include <vector>

class GameObject;
class ItemDictionary;
class ItemScene;

// What an equipment model reads from the scene it is rebuilt in, taken in
// one go from the scene's ItemScene. In a scene that is neither the editor
// nor a viewer nothing is read: the kind is NONE, the settings are 0, there
// is no item table and no visibility is applied.
struct SceneContext {
    enum class Kind { NONE, EDITOR, VIEWER };

    Kind kind = Kind::NONE;
    // The four layout settings equipment follows (floats, as the scene's
    // settings hold them).
    float blockLength = 0.0f;
    float blocksPerRack = 0.0f;
    float rackLevels = 0.0f;
    float rackRows = 0.0f;
    Visibility currentVisibility = Visibility::VISIBLE;
    // The scene's item table (null outside the editor and the viewer).
    ItemDictionary* itemTable = nullptr;
    // Editor only: the scene that makes new item identifiers, and the print
    // mode's list of objects left out of the STL file (null elsewhere).
    ItemScene* identifierSource = nullptr;
    std::vector<Ref<GameObject>>* objectsToIgnoreList = nullptr;

    // The context of the active scene (ItemScene::ActiveItemScene()).
    static SceneContext Active();
    // The context `scene` gives; null gives the NONE context.
    static SceneContext Of(ItemScene* scene);

    bool reads() const { return kind != Kind::NONE; }
    bool editor() const { return kind == Kind::EDITOR; }
    // A new item identifier from the editor's item manager; empty outside
    // the editor.
    std::string CreateNewGuid() const;
};
