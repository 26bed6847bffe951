#pragma once

#include "editor/items/ItemDictionary.h"

#include <functional>

// What an item model reads from the scene it lives in: the layout's rack
// levels and the scene's item table. The editor's manager and the viewer's
// manager implement it; Item_Info finds the active scene's one through
// ActiveItemScene().
class ItemScene {
public:
    virtual ~ItemScene() = default;
    // The layout's rack-levels setting (a float; models truncate it).
    virtual float RackLevelsSetting() const = 0;
    // The scene's table of placed items, or null while the scene has none.
    virtual ItemDictionary* SceneItemDictionary() = 0;

    // The item scene of the active scene, told by its name against the
    // hub's scene-name table: the editor's for the editor scene, the
    // viewer's (through the hook the viewer installs) for the two viewer
    // scenes, none for any other scene or when the scene has no manager.
    static ItemScene* ActiveItemScene();

    // Installed by the viewer (it sits above the editor); returns the viewer
    // scene's manager or null.
    static inline std::function<ItemScene*()> viewerItemScene;
};
