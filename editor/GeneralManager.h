#pragma once

#include "editor/LayoutSettings.h"
#include "editor/items/ItemScene.h"
#include "engine/math/Math.h"
#include "engine/math/Color.h"
#include "services/LayoutRecord.h"
#include "services/hub/Singleton.h"
#include "services/records/CustomLineData.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Button;
class CameraEditor;
struct Configuracion;
class DataService;
class Dropdown;
class GameObject;
class GridOverlay;
class Image;
class InputField;
class ItemManager;
class Material;
class Slider;
class Sprite;
class Texture;
class Toggle;

// The manager of the editor scene: opens the current configuration (layout
// settings, floor picture, stored items), owns the layout settings and the
// settings panel, scales and colours the floor, its edges and the grid,
// writes the layout record back, and leaves the editor.
class GeneralManager : public Singleton<GeneralManager>, public ItemScene, public LayoutSettings {
public:
    // The message codes this manager shows.
    static constexpr int kMessageUnreadableLayout = 532;
    static constexpr int kMessageItemsNotShown = 533;
    static constexpr int kMessageSettingsNotSaved = 534;
    static constexpr int kMessagePictureNotStored = 552;

    // ---- set in the scene ----
    Ref<ItemManager> itemManager;
    Ref<CameraEditor> cameraEditor;
    Ref<GridOverlay> grid;
    Ref<GameObject> floor;
    Ref<Toggle> floorSetToggle;
    Ref<GameObject> subFloor;
    Ref<GameObject> settingsPanel;
    Ref<Button> settingsPanelCancelButton;
    Ref<Button> settingsPanelXButton;
    Ref<GameObject> settingsWarningPanel;
    Ref<GameObject> infoPanel;
    Ref<GameObject> lockEditorPanel;
    Ref<GameObject> mapLoadedOK;
    Ref<GameObject> mapLoadedERROR;
    Ref<Dropdown> mapSizeSettingDropdown;
    Ref<GameObject> mapSizeSetDirect;
    Ref<GameObject> mapSizeSetFromReference;
    Ref<Slider> mapWidthSlider;
    Ref<InputField> mapWidthInputField;
    Ref<Slider> mapHeightSlider;
    Ref<InputField> mapHeightInputField;
    Ref<Image> mapEdgesButton;
    std::shared_ptr<Sprite> showEdgesIcon;
    std::shared_ptr<Sprite> hideEdgesIcon;
    std::shared_ptr<Material> gridMaterial; // shared by every camera's grid
    std::shared_ptr<Material> floorMaterial;

    // ---- kept by the code ----
    SaveData saveData;
    std::shared_ptr<Texture> floorTexture;
    std::string dropdownOptionData0;
    std::string dropdownOptionData1;
    // Grid colour -> floor colour, in the order blue, green, red, gray.
    std::vector<std::pair<Color, Color>> colorDictionary;

    static const std::vector<std::pair<Color, Color>>& ColorTable();

    GeneralManager();

    bool UIFocused() const { return _bUIFocused; }
    void UIFocused(bool focused) { _bUIFocused = focused; }

    // ---- operations ----
    void SaveItems(const ItemSaveDictionary& saveDictionary);
    void SaveDataToDatabase();
    void SaveSettings();
    void DeleteItem(const std::string& key);
    void LoadDataFromDatabase();
    void LoadImageFromDatabase();
    void LoadValuesFromSavedData();
    void SetMap();
    bool SettingsPanelCanBeClosed() const;
    void SaveSettingsPanelButton();
    void CloseSettingsPanel(bool bSave);
    void MapSizeSettingOption(int option);
    void SetFloorTexture(bool bSet);
    void SetFloorTextureKeys();
    std::shared_ptr<Texture> GetFloorTexture() const { return floorTexture; }
    // Makes `floorTex` the floor picture: stores it in the configuration at
    // once, then enables the floor toggle, the indicators and the reference
    // option and lays it on the floor. When it cannot be stored, the picture
    // and the configuration's bytes go back to what they were, a message
    // says so, and false is returned.
    bool AssignFloorPng(std::shared_ptr<Texture> floorTex);
    // Writes the PNG form of floorTexture into the configuration's picture
    // and updates its row (the layout record is not touched). Throws when
    // there is no picture, no open configuration, or the row cannot be written.
    void SaveImageToDatabase();
    void ToggleFloorEdges();
    void ActivateFloorEdges();
    void DeactivateFloorEdges();
    void EnableGrid(bool bEnable);
    void ChangeGridColor(int index);
    void InfoPanel(bool bActive);
    void ExitEditor();
    // The device's rename and delete of a custom line; a failure, a missing
    // database included, is thrown to the caller.
    void RenameCustomLine(CustomLineData& customLine, const std::string& newName);
    void DeleteCustomLine(const CustomLineData& customLine);
    // Shows numbered message `code` with "{0}" replaced by `argument`;
    // `backToLoading` leaves the editor when it is accepted.
    void ShowMessage(int code, const std::string& argument = {}, bool backToLoading = false);

    // Whether the current configuration has a layout record (bytes that are
    // present and not empty).
    bool HasLayoutRecord() const;
    // True after the layout record could not be read: this editor then
    // never writes the configuration.
    bool layoutUnreadable() const { return _bLayoutUnreadable; }
    bool floorEdgesActive() const { return _floorEdgesActive; }
    // The floor colour paired with the grid material's colour.
    Color PairedFloorColor() const;

    // ItemScene
    Kind SceneKind() const override { return Kind::EDITOR; }
    float BlockLengthSetting() const override { return _blockLength; }
    float BlocksPerRackSetting() const override { return _blocksPerRack; }
    float RackLevelsSetting() const override { return _rackLevels; }
    float RackRowsSetting() const override { return _rackRows; }
    Visibility CurrentVisibility() const override;
    ItemDictionary* SceneItemDictionary() override;
    std::string CreateNewGuid() override;
    std::vector<Ref<GameObject>>* ObjectsToIgnoreList() override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void OpenConfiguration();
    DataService* Data() const;
    Configuracion* Current() const;
    void SetDropdownOptions(bool withReference);
    void ApplyFloorColor();
    void WatchTextFocus();

    // The settings panel closes only with every setting up to its maximum.
    const float _blockLengthMax = 200, _blocksPerRackMax = 10, _rackLevelsMax = 10, _rackRowsMax = 40,
                _mapWidthMax = 2000, _mapHeightMax = 2000;
    bool _floorEdgesActive = true;
    bool _bUIFocused = false;
    bool _bLayoutUnreadable = false;
    bool _bFocusFromField = false;
};
