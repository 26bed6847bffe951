#pragma once

#include "editor/EditorMode.h"
#include "editor/GhostBehaviour.h"
#include "editor/items/ItemDictionary.h"
#include "editor/items/Visibility.h"
#include "engine/math/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "services/LayoutRecord.h"
#include "services/records/CustomLineData.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Button;
class Camera;
class CameraEditor;
class Collider;
class ColorPicker;
class DataService;
class GameObject;
class GeneralManager;
class Image;
class InputField;
class Item_Info;
class Material;
class Print3DManager;
class Routine;
class Slider;
class Sprite;
class Text;
class Toggle;

// The editor's item manager: the scene's item table and item models, the
// editor's modes and its per-frame pointer and key input, the placement
// ghost (snapping, turning, contacts, drops, cancelling), measuring with two
// pins, cover visibility, the demonstration animations and saving the items.
class ItemManager : public Behaviour {
public:
    // The message shown when the items could not be saved.
    static constexpr int kMessageItemsNotSaved = 540;
    // The message shown when an edited parameter is not a whole number.
    static constexpr int kMessageParameterNotWhole = 585;
    // Where a new ghost waits until the pointer meets the floor.
    static inline const Vector3 kGhostParking{0.0f, -200.0f, 0.0f};
    // Turning speed without snapping, and the step with it (degrees).
    static constexpr float kRotationSpeed = 90.0f;
    static constexpr float kRotationStep = 15.0f;
    // How long the save notice stays (seconds).
    static constexpr float kSaveNoticeSeconds = 1.5f;
    // The rubber band on the screen: its fill, and its border inside it.
    static inline const Vector4 kBandFill{0.4f, 0.7f, 1.0f, 0.25f};
    static inline const Vector4 kBandBorder{0.4f, 0.7f, 1.0f, 1.0f};
    static constexpr float kBandBorderWidth = 2.0f;

    // ---- set in the scene ----
    std::vector<Ref<GameObject>> itemModels; // by ItemType number
    Ref<CameraEditor> editorCamera;
    Ref<Button> playButton;
    Ref<Image> playButtonImage;
    std::shared_ptr<Sprite> playSprite;
    std::shared_ptr<Sprite> pauseSprite;
    Ref<Button> stopButton;
    Vector4 grayToggle{0.5f, 0.5f, 0.5f, 1.0f};
    Vector4 orangeToggle{1.0f, 0.55f, 0.0f, 1.0f};
    Ref<Toggle> mapToggle; // the floor-picture toggle
    Ref<GameObject> itemPanel; // the catalogue: its toggles and buttons
    Ref<GameObject> itemEditPanel;
    Ref<Toggle> moveModeToggle;
    Ref<Toggle> editModeToggle;
    Ref<Toggle> measureModeToggle;
    Ref<Toggle> snapToggle;
    Ref<Toggle> addCustomLineToggle;
    Ref<Button> rotateLeftButton;
    Ref<Button> rotateRightButton;
    Ref<Button> deleteItemButton;
    Ref<Button> duplicateItemButton;
    std::shared_ptr<Material> ghostMaterial;
    std::shared_ptr<Material> ghostErrorMaterial;
    Ref<GameObject> pinVerde;
    Ref<GameObject> pinRojo;
    Ref<Text> pinDistanceText;
    Ref<Button> visibilityButton;
    Ref<Image> visibilityButtonImage;
    std::shared_ptr<Sprite> visibleIcon;
    std::shared_ptr<Sprite> transparentIcon;
    std::shared_ptr<Sprite> invisibleIcon;
    Ref<Button> saveButton;
    Ref<GameObject> savingText;
    Ref<Print3DManager> print3DManager;
    Ref<Toggle> print3DToggle;
    Ref<Button> exitButton;
    Ref<Button> settingsButton;
    // The edit panel's controls.
    Ref<InputField> nameInputField;
    Ref<InputField> descriptionInputField;
    Ref<InputField> parameter0InputField;
    Ref<InputField> parameter1InputField;
    Ref<InputField> parameter2InputField;
    Ref<InputField> parameter3InputField;
    Ref<Text> parameter0NameText;
    Ref<Text> parameter1NameText;
    Ref<Text> parameter2NameText;
    Ref<Text> parameter3NameText;
    Ref<Toggle> parameterCheckBox;
    Ref<GameObject> colorPickerContainer;
    Ref<ColorPicker> colorPicker;
    // The picker's red, green and blue sliders (0 to 1) and the swatch
    // showing its colour.
    Ref<Slider> redSlider;
    Ref<Slider> greenSlider;
    Ref<Slider> blueSlider;
    Ref<Image> colourSwatch;
    Ref<InputField> text3DInputField;
    // The delete confirmation, and the cover over the editor while it is open.
    Ref<GameObject> deleteConfirmationPanel;
    Ref<GameObject> lockEditorPanel;

    // Where identifiers get their randomness: 64 uniformly random bits a
    // call. A seeded generator unless a test puts its own in place.
    std::function<std::uint64_t()> randomSource;

    ItemDictionary itemDictionary;
    // Written by the selection: a rubber-band selection is being drawn, and
    // the item picked for moving or editing (or none).
    bool selectingGroup = false;
    Ref<GameObject> pickedItem;
    Visibility CurrentVisibility() const { return _currentVisibility; }
    bool animationsPlaying() const { return _bAnimationsPlaying; }
    bool visibilityWasForced() const { return _bVisibilityWasForced; }
    EditorMode CurrentMode() const { return _currentMode; }
    GameObject* CurrentGhostItem() const { return _currentGhostItem.get(); }
    GameObject* CurrentPickedObject() const { return pickedItem.get(); }
    bool Spawning() const { return _bSpawn; }
    bool IsSelectingGroup() const { return selectingGroup; }
    bool Snapping() const { return _bSnap; }
    bool ghostColliding() const { return _bGhostWasColliding; }
    bool cursorOnPlayArea() const { return _bCursorOnPlayArea; }
    int spawnIndex() const { return _spawnIndex; }
    GameObject* pin1() const { return _currentPin1.get(); }
    GameObject* pin2() const { return _currentPin2.get(); }
    GhostBehaviour* currentGhostBehaviour() const { return _currenGhostBehaviour.get(); }

    ItemManager();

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
    // Flips between playing and pausing every item's animation.
    void PlayAnimations();

    // ---- identifiers, pointer ----
    // A new random identifier, 36 characters, lower case, hyphenated; drawn
    // again while the item table has it.
    std::string CreateNewGuid();
    // Whether a UI element of the editor lies under the pointer.
    bool CursorOnUIArea() const;

    // ---- modes ----
    void MoveModeButton(bool on);
    void EditModeButton(bool on);
    void MeasureModeButton(bool on);
    void SnapButton(bool on);
    void RotateButtonPress(bool bRight);
    void RotateButtonRelease();
    // Turns the ghost (and in NONE the picked object) one step.
    void RotateItem(bool right);

    // ---- catalogue and ghost ----
    void ToggleState(bool isOn);
    void SetSpawnIndex(int index) { _spawnIndex = index; }
    void SpawnGhost();
    // Ends any ghost: gives back forced covers, destroys the ghost, hides
    // the edit panel, forgets what a drop would copy.
    void CancelGhost();
    // Puts an item under the item its parent identifier names, keeping its
    // world pose; an empty or unknown identifier leaves it where it is.
    void TrySetParentFromParentId(GameObject* item);

    // ---- selection and group selection ----
    // The placed item a pointer ray hit: the first object carrying an
    // equipment component from the hit volume's object upwards, or null.
    static GameObject* ClickedItem(const Collider* hit);
    // The held group's members that still exist, in the order they joined.
    const std::vector<Ref<GameObject>>& GroupSelection() const;
    // Makes `items` the held group, as the end of a rubber band does: the
    // members go under the group container at their centroid with their
    // world poses kept, the container is picked and a ghost is made of it,
    // and in EDIT a group of one fills the edit panel (else it is hidden).
    // Members of an earlier group left out go back under their parents.
    // Null and repeated entries are ignored; an empty list ends the group.
    void SelectGroup(const std::vector<GameObject*>& items);
    // Whether a group container exists (a band is drawn or a group is held).
    bool HoldsGroup() const { return static_cast<bool>(_groupSelectionContainer); }
    GameObject* GroupSelectionContainer() const { return _groupSelectionContainer.get(); }

    // ---- editing, duplication, deletion ----
    // Fills the edit panel from the ghost's item, or from the one member of
    // a group of one, with the controls its parameter keys ask for. Needs
    // a ghost; a missing parameter reads as 0 and a missing key as empty.
    void LoadInfoToEditPanel();
    // Shows the colour picker's colour on its sliders, without notifying
    // them, and on its swatch.
    void ShowPickerColour();
    // The edit panel's OK: gives the edited item the panel's name,
    // description and four parameters and the ghost's rotation (never its
    // position), then ends the edit. A parameter field that is not a whole
    // 32-bit decimal number shows a message and changes nothing; without an
    // edited item nothing happens.
    void SaveEditedItem();
    // Ends the edit: the ghost goes, the panel is hidden.
    void CancelEditedItem();
    // Makes each further drop place a copy of the picked item or group.
    void DuplicateItem();
    void OpenDeleteConfirmationPanel();
    void CloseDeleteConfirmationPanel();
    // Removes the picked item or group, with the child items of each, from
    // the scene, the item table and the stored item table.
    void DeleteItem();
    GameObject* ItemToDuplicate() const { return _itemToDuplicate.get(); }

    // ---- covers and saving ----
    void ItemVisibility();
    void ForceNonInvisibleVisibility();
    void ForceInvisibleVisibility();
    // Writes every placed item (but the print-only logo and text) into the
    // current configuration, with the records that could not be shown, and
    // shows the notice. A failure shows a message and changes nothing stored.
    void SaveItems();
    Routine SaveMessage();
    static std::array<float, 3> SerializeVector3(const Vector3& v) { return {v.x, v.y, v.z}; }
    static Vector3 DeserializeVector3(const std::array<float, 3>& v) { return Vector3(v[0], v[1], v[2]); }
    // The records a save would write now, in table order.
    ItemSaveDictionary BuildSaveDictionary() const;

    // ---- print mode ----
    // On: ends any ghost, stops the animations, shows the covers, locks the
    // controls print mode has no use for, parks every item (on the layer
    // "Default", so it cannot be picked) and starts print mode with the
    // buildings, crane halls and carts. Off: the reverse; every parked
    // object gets back the layer it had on entry.
    void Print3DModeButton(bool on);
    // The print panel's close control: switches the print toggle off.
    void ClosePrint3DPanel();
    bool Print3D() const { return _bPrint3D; }
    // The layout's items while print mode is on.
    const ItemDictionary& Print3DItemDictionary() const { return _temp3DPrintDict; }

    // The per-frame dispatch (public so that its cost can be measured alone).
    void Update() override;
    // ApplyParameters on every item, in table order.
    void UpdateAllItems();

    // The stored records the last rebuild could not show, in table order;
    // a save of the items writes them back unchanged.
    const std::vector<ItemSaveDictionary::Entry>& unspawnedRecords() const { return _unspawnedRecords; }

protected:
    void Start() override;
    void OnDisable() override;

private:
    GeneralManager* Manager() const;
    bool UIFocused() const;
    bool Usable(const Ref<Button>& button) const;
    void SetButtonInteractable(const Ref<Button>& button, bool on);
    void SetToggleOn(const Ref<Toggle>& toggle, bool on);
    void SetPlayColors(const Vector4& normal);
    void CoversVisibilityOnAll(Visibility visibility);
    void ShowVisibilityIcon();

    void ModeKeys();
    void SnapKey();
    void RotationKeys();
    void AfterModeKeys();
    void MeasureStep();
    void PlacePin(bool first);
    void ShowDistance(const std::string& text);

    void CreateGhost();
    void DestroyGhost();
    void ReturnGhost();
    void FollowPointer();
    void UpdateDropPermission();
    void CancelStep();
    void DropStep();
    void DropNewItem();
    void SetGhostMaterial(const std::shared_ptr<Material>& material);
    void SetItemPanelInteractable(bool on);
    void HideEditPanel();
    bool CastFloor(Vector3& hit) const;
    Print3DManager* PrintManager() const;
    void SetPrintOnlyTogglesInteractable(bool on, bool refresh);
    void SetPrintLocks(bool locked);
    void EndGhost();

    // Selection (ItemManagerSelection.cpp).
    void PointerSelection();
    void ClickSelection();
    void StartGroupSelection();
    void UpdateGroupSelection();
    void EndGroupSelection();
    // Puts the live members under the container at their centroid and
    // makes the group's ghost.
    void FormGroup();
    void RemakeGroupGhost();
    // Every live member back under its parent; the container is destroyed.
    void ReleaseGroup();
    // Takes a member out of the container and back under its parent.
    void LeaveGroup(GameObject* member);
    void EnsureGroupContainer();
    bool PickedIsGroup() const;
    // The live members; forgets destroyed ones and those no longer placed.
    void PruneGroup() const;
    // Shows the band's rectangle while a band is drawn, and only then.
    void ShowBand();

    // Editing (ItemManagerEdit.cpp).
    void EditKeys();
    void DropDuplicate();
    // A copy's last steps: new identifier, no parent, fresh child items,
    // an entry in the item table.
    void PlaceCopy(GameObject* copy);
    // Takes a placed item out of the item table and the stored table with
    // its child items, and destroys it.
    void RemovePlacedItem(GameObject* item);
    Item_Info* EditSource() const;
    Item_Info* EditTarget() const;
    InputField* ParameterField(int i) const;
    Text* ParameterNameText(int i) const;

    std::vector<ItemSaveDictionary::Entry> _unspawnedRecords;
    EditorMode _currentMode = EditorMode::MOVE;
    Visibility _currentVisibility = Visibility::VISIBLE;
    bool _bVisibilityWasForced = false;
    bool _bAnimationsPlaying = false;
    Ref<GameObject> _currentGhostItem;
    Ref<GhostBehaviour> _currenGhostBehaviour;
    bool _bGhostWasColliding = false;
    bool _bCursorOnPlayArea = false;
    int _spawnIndex = 0;
    bool _bSpawn = false;
    Ref<GameObject> _itemToDuplicate;
    // Pruned of destroyed members wherever it is read, GroupSelection() included.
    mutable std::vector<Ref<GameObject>> _groupSelectionList;
    Ref<GameObject> _groupSelectionContainer;
    Vector3 _groupSelectMouseOriginPosition{0.0f};
    int _previousGroupSize = 0;
    bool _bSnap = false;
    bool _bRotateButtonPressed = false;
    bool _bRotateRightPressed = false;
    Ref<GameObject> _currentPin1;
    Ref<GameObject> _currentPin2;
    bool _bPrint3D = false;
    ItemDictionary _temp3DPrintDict;
    // Every object of the parked items with the layer it had on entry.
    std::vector<std::pair<Ref<GameObject>, int>> _print3DEntryLayers;

    // ==== custom lines: editor/ItemManagerCustomLines.cpp ====
public:
    // The messages the custom lines show.
    static constexpr int kMessageCustomLineNotSaved = 590;
    static constexpr int kMessageCustomLineTooSmall = 591;
    static constexpr int kMessageCustomLinesNotRead = 592;
    static constexpr int kMessageCustomLineNotPlaced = 593;
    static constexpr int kMessageCustomLineNotRenamed = 594;
    static constexpr int kMessageCustomLineNotDeleted = 595;
    // The side list makes at most this many placeholders.
    static constexpr std::size_t kMaxCustomLinePlaceholders = 6;

    // ---- set in the scene ----
    Ref<GameObject> customLinePanel; // the name window
    Ref<InputField> newCustomLineNameInput;
    Ref<GameObject> customLineSaveButton; // shown for a new line
    Ref<GameObject> customLineEditButton; // shown for a rename
    Ref<GameObject> confirmDeleteCustomLineWindow;
    Ref<GameObject> customLineCategoryGroup; // parent of the side list's rows
    Ref<GameObject> customLineUIButtonPrefab; // a row: carries a CustomLineUIButton
    Ref<GameObject> uiDummyPrefab;
    Ref<GameObject> uiItemGroup; // parent of the placeholders

    // The placeholders of the open custom-line sub-panel, one per line, at most six.
    std::vector<Ref<GameObject>> createdDummies;

    // The add control: opens the name window for a new line, empty.
    void CreateCustomLineButtonPressed();
    // Shows the name window with `name`; its save button for a new line, its
    // rename button otherwise.
    void OpenCustomLineWindow(bool isNew, const std::string& name);
    void CloseCumtomLineWindow();
    // Stores the held group as a new local line under the typed name (its
    // members' records as a save writes them, the print-only logo and text
    // left out), rebuilds the side list, closes the window and releases the
    // group. A group of fewer than two items, or a line the database does
    // not take, gets a message and changes nothing.
    void SaveNewCustomLine();
    // Renames the line of RenameCustomLinePressed to the typed text on the
    // device, rebuilds the side list and closes the window. A failure gets a
    // message and leaves the window open.
    void EditCustomLine();
    void RenameCustomLinePressed(const CustomLineData& line);
    // Keeps the line and opens the deletion's confirmation over a locked editor.
    void DeleteCustomLinePressed(const CustomLineData& line);
    // Deletes the kept line from the device, closes the confirmation and
    // rebuilds the side list; a failure gets a message and keeps the list.
    void ConfirmDeleteCustomLine();
    void CloseDeleteCustomLineConfirmationPanel();
    // Opening or closing the custom-line sub-panel; the side list is rebuilt.
    void SetInCustomLineSubpanel(bool inSubpanel);
    // Reads the stored lines and, only when that succeeds, makes one row per
    // line and the sub-panel's placeholders anew. A failed read keeps the
    // rows as they were and gets a message.
    void RefreshCustomLinesUI();
    // Makes a ghost of the whole line, held as a group in move mode; each
    // drop then places the line anew. Every record is checked first: a line
    // with a record that cannot be placed gets a message, and nothing is
    // made or changed.
    void SpawnAndSelectItems(const ItemList& items);
    // Why a line's record cannot be placed, or the empty text: a kind
    // without item model or only for the print, no identifier, no or a
    // non-finite pose, or a parameter array shorter than its kind's keys.
    std::string CustomLineRecordProblem(const Item& record) const;
    bool SpawningCustomLine() const { return _spawningCustomLine; }
    bool InCustomLineSubpanel() const { return _inCustomLineSubpanel; }

private:
    void DropCustomLine();
    void DestroyPlaceholders();
    void ShowCustomLineMessage(int code, const std::string& argument = {});
    DataService& CustomLineStore() const;

    bool _inCustomLineSubpanel = false;
    std::optional<CustomLineData> _selectedCustomLineToRename;
    std::optional<CustomLineData> _selectedCustomLineToDelete;
    bool _spawningCustomLine = false;
    // ==== end of custom lines ====
};
