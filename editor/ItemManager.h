#pragma once

#include "editor/items/ItemDictionary.h"
#include "editor/items/Visibility.h"
#include "engine/math/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "services/LayoutRecord.h"

#include <memory>
#include <vector>

class Button;
class GameObject;
class Image;
class Sprite;
class Toggle;

// The editor's item manager: the scene's item table and item models, and the
// operations the opening and the settings need.
class ItemManager : public Behaviour {
public:
    // Set in the scene.
    std::vector<Ref<GameObject>> itemModels; // by ItemType number
    Ref<Button> playButton;
    Ref<Image> playButtonImage;
    std::shared_ptr<Sprite> playSprite;
    Vector4 grayToggle{0.5f, 0.5f, 0.5f, 1.0f};
    Vector4 orangeToggle{1.0f, 0.55f, 0.0f, 1.0f};
    Ref<Toggle> mapToggle; // the floor-picture toggle of the item panel

    ItemDictionary itemDictionary;
    // Written by the selection: a rubber-band selection is being drawn, and
    // the item picked for moving or editing (or none).
    bool selectingGroup = false;
    Ref<GameObject> pickedItem;
    Visibility CurrentVisibility() const { return _currentVisibility; }
    bool animationsPlaying() const { return _bAnimationsPlaying; }

    // The scene's item table becomes a new empty table.
    void InitializeItemDictionary();
    // Rebuilds the stored items of `saveDictionary` (only the table is used)
    // and re-attaches children to their parents with their world poses. A
    // record that cannot be spawned (a kind outside the list or print-only, a
    // null identifier, a missing pose or parameters, a stacks key past the
    // parameters' end, an identifier already placed) is skipped with a log
    // line and kept in unspawnedRecords(); a parent link that would make a
    // cycle is not applied. Returns the number of records skipped.
    int SpawnLoadedItems(int blockLength, int blocksPerRack, int rackLevels, int rackRows, int mapWidth,
        int mapHeight, const ItemSaveDictionary& saveDictionary);
    // Marks the animations stopped, resets the play button, and stops every item.
    void StopAnimations();
    // ApplyParameters on every item, in table order.
    void UpdateAllItems();

    // The stored records the last rebuild could not show, in table order;
    // a save of the items writes them back unchanged.
    const std::vector<ItemSaveDictionary::Entry>& unspawnedRecords() const { return _unspawnedRecords; }

private:
    std::vector<ItemSaveDictionary::Entry> _unspawnedRecords;
    Visibility _currentVisibility = Visibility::VISIBLE;
    bool _bAnimationsPlaying = false;
};
