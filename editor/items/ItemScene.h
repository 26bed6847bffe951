#pragma once

#include "editor/items/ItemDictionary.h"
#include "editor/items/Visibility.h"
#include "engine/scene/Ref.h"

#include <functional>
#include <string>
#include <vector>

class GameObject;

// What an item model reads from the scene it lives in: the four layout
// settings equipment follows, the cover visibility, the scene's item table
// and, in the editor only, new item identifiers and the print mode's list of
// objects left out of the STL file. The editor's manager and the viewer's
// manager implement it; Item_Info finds the active scene's one through
// ActiveItemScene().
class ItemScene {
public:
    enum class Kind { EDITOR, VIEWER };

    virtual ~ItemScene() = default;

    virtual Kind SceneKind() const = 0;
    // The layout settings (floats as the settings hold them; models truncate).
    virtual float BlockLengthSetting() const = 0;
    virtual float BlocksPerRackSetting() const = 0;
    virtual float RackLevelsSetting() const = 0;
    virtual float RackRowsSetting() const = 0;
    // The cover visibility the scene's items show now.
    virtual Visibility CurrentVisibility() const = 0;
    // The scene's table of placed items, or null while the scene has none.
    virtual ItemDictionary* SceneItemDictionary() = 0;

    // Editor only. A new item identifier not yet in the item table; empty
    // where the scene makes no items (the viewer, or an editor without its
    // item manager).
    virtual std::string CreateNewGuid() { return {}; }
    // Editor only. The objects the next STL export leaves out, or null.
    virtual std::vector<Ref<GameObject>>* ObjectsToIgnoreList() { return nullptr; }

    // The item scene of the active scene, told by its name against the
    // hub's scene-name table: the editor's for the editor scene, the
    // viewer's (through the hook the viewer installs) for the two viewer
    // scenes, none for any other scene or when the scene has no manager.
    static ItemScene* ActiveItemScene();

    // Installed by the viewer (it sits above the editor); returns the viewer
    // scene's manager or null.
    static inline std::function<ItemScene*()> viewerItemScene;
};
