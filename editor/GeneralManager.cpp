/*
 * Runs the layout editor for one open configuration: it reads the stored layout and floor picture,
 * applies them to the scene, and writes changes back. Two sets of settings exist side by side: the
 * underscore fields hold what the settings panel is editing, and saveData holds what the record
 * holds. Start opens the configuration, SaveSettings copies the working values into saveData, and
 * LoadValuesFromSavedData goes the other way. The saving methods change the configuration in
 * memory before the database answers and throw on failure, so their callers keep copies to put
 * back. Most scene references are optional and are checked before use.
 */
#include "editor/GeneralManager.h"

#include "editor/CameraEditor.h"
#include "editor/GridOverlay.h"
#include "editor/ItemManager.h"
#include "editor/LayoutMap.h"
#include "editor/SceneSession.h"
#include "editor/StoredLayout.h"
#include "editor/items/Item_Info.h"
#include "editor/print/Print3DManager.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "services/database/DataService.h"
#include "services/database/DatabaseManager.h"
#include "services/hub/Managers.h"
#include "services/localization/LocalizationManager.h"
#include "services/messages/MessageManager.h"
#include "services/session/SessionManager.h"

#include <cmath>

namespace {

// Compares with a tolerance of 0.0001 per channel, so a colour that went through some arithmetic
// still matches: 0.32 and 0.32005 count as equal. Alpha is not compared.
bool SameColor(const Color& a, const Color& b)
{
    return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f && std::fabs(a.b - b.b) < 1e-4f;
}

bool Within(float v, float min, float max) { return v >= min && v <= max; } // false for NaN

} // namespace

// Each pair is a grid colour and the floor colour that goes with it. The order matters:
// ChangeGridColor takes an index into it, and the first pair is both the starting colour and the
// fallback.
const std::vector<std::pair<Color, Color>>& GeneralManager::ColorTable()
{
    static const std::vector<std::pair<Color, Color>> table{
        {Color(0.32f, 0.59f, 0.78f), Color(0.372f, 0.44f, 0.69f)},   // blue
        {Color(0.1f, 0.84f, 0.1f), Color(0.247f, 0.384f, 0.247f)},   // green
        {Color(1.0f, 0.57f, 0.57f), Color(0.545f, 0.317f, 0.317f)},  // red
        {Color(0.5f, 0.5f, 0.5f), Color(0.317f, 0.317f, 0.317f)},    // gray
    };
    return table;
}

GeneralManager::GeneralManager() = default;

void GeneralManager::Awake()
{
    // One manager per scene: a later one removes itself.
    Singleton<GeneralManager>::Awake();
}

void GeneralManager::Start()
{
    // A duplicate that lost in Awake must not open the configuration a second time.
    if (Instance() != this)
        return;
    OpenConfiguration();
}

// Follows the hub to the data service and gives null as soon as one link is absent, so callers
// have to check the result.
DataService* GeneralManager::Data() const
{
    Managers* hub = Managers::instance.get();
    return hub && hub->database ? hub->database->dataservice.get() : nullptr;
}

Configuracion* GeneralManager::Current() const { return CurrentConfiguration(); }

// The leading :: reaches the free function; the plain name would find this member, which takes no
// argument.
bool GeneralManager::HasLayoutRecord() const { return ::HasLayoutRecord(Current()); }

ItemDictionary* GeneralManager::SceneItemDictionary()
{
    return itemManager ? &itemManager->itemDictionary : nullptr;
}

Visibility GeneralManager::CurrentVisibility() const
{
    return itemManager ? itemManager->CurrentVisibility() : Visibility::VISIBLE;
}

std::string GeneralManager::CreateNewGuid() { return itemManager ? itemManager->CreateNewGuid() : std::string(); }

// Hands out the print manager's own list, not a copy, so what a caller adds or removes takes
// effect there. Null when there is no item manager or print manager.
std::vector<Ref<GameObject>>* GeneralManager::ObjectsToIgnoreList()
{
    Print3DManager* print = itemManager ? itemManager->print3DManager.get() : nullptr;
    return print ? &print->objectsToIgnoreList : nullptr;
}

void GeneralManager::ShowMessage(int code, const std::string& argument, bool backToLoading)
{
    Managers* hub = Managers::instance.get();
    MessageManager* messages = hub ? hub->messages.get() : nullptr;
    std::string text = messages ? messages->GetMessage(code) : std::string();
    // Only the first {0} is replaced: with the argument "3", "{0} items" becomes "3 items". An
    // empty argument just removes the placeholder.
    if (auto at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, argument);
    if (!messages) {
        Log::Error("Message " + std::to_string(code) + " cannot be shown: the scene has no message service.");
        // Without a popup there is nothing for the user to confirm, so the editor is left straight
        // away.
        if (backToLoading)
            ExitEditor();
        return;
    }
    if (backToLoading)
        messages->PopupInfo([this] { ExitEditor(); }, text);
    else
        messages->PopupInfo(text);
}

// The direct option always sits at index 0 and the reference option, offered only with a floor
// picture, at index 1. MapSizeSettingOption depends on these positions.
void GeneralManager::SetDropdownOptions(bool withReference)
{
    if (!mapSizeSettingDropdown)
        return;
    std::vector<Dropdown::OptionData> options{{dropdownOptionData0, nullptr}};
    if (withReference)
        options.push_back({dropdownOptionData1, nullptr});
    mapSizeSettingDropdown->SetOptions(std::move(options));
}

void GeneralManager::OpenConfiguration()
{
    // The colours and the two captions are filled before anything else, because SetFloorTexture,
    // ApplyFloorColor and SetDropdownOptions below read them.
    colorDictionary = ColorTable();
    saveData.itemSaveDictionary = ItemSaveDictionary();

    Managers* hub = Managers::instance.get();
    LocalizationManager* localization = hub ? hub->localization.get() : nullptr;
    dropdownOptionData0 = localization ? localization->GetLocalizedValue("vesk_mapSizeDirect") : "vesk_mapSizeDirect";
    dropdownOptionData1 =
        localization ? localization->GetLocalizedValue("vesk_mapSizeFromReference") : "vesk_mapSizeFromReference";

    if (HasLayoutRecord()) {
        if (settingsPanel)
            settingsPanel->SetActive(false);
        if (lockEditorPanel)
            lockEditorPanel->SetActive(false);
        try {
            LoadDataFromDatabase();
        } catch (const std::exception& e) {
            // Nothing of the record is trusted and nothing is ever written back.
            _bLayoutUnreadable = true;
            Log::Error(std::string("The layout of this configuration cannot be read: ") + e.what());
            if (lockEditorPanel)
                lockEditorPanel->SetActive(true);
            // Leaving is handed to the message as its callback, so the user can read why first.
            // The return skips the picture, the items and the colours, none of which are set up
            // for an unreadable record.
            ShowMessage(kMessageUnreadableLayout, {}, true);
            return;
        }
        LoadImageFromDatabase();
        if (floorTexture) {
            if (floorSetToggle)
                floorSetToggle->SetInteractable(true);
            SetFloorTexture(true);
            if (mapLoadedOK)
                mapLoadedOK->SetActive(true);
            if (mapLoadedERROR)
                mapLoadedERROR->SetActive(false);
            SetDropdownOptions(true);
        } else {
            if (floorSetToggle)
                floorSetToggle->SetInteractable(false);
            SetFloorTexture(false);
            SetDropdownOptions(false);
        }
        // The map takes its saved size before the items are spawned onto it, and the item
        // dictionary is initialized before SpawnLoadedItems uses it.
        LoadValuesFromSavedData();
        if (itemManager) {
            itemManager->InitializeItemDictionary();
            const SaveData& d = saveData;
            const int skipped = itemManager->SpawnLoadedItems(d.blockLength, d.blocksPerRack, d.rackLevels,
                d.rackRows, d.mapWidth, d.mapHeight, d.itemSaveDictionary);
            if (skipped > 0)
                ShowMessage(kMessageItemsNotShown, std::to_string(skipped));
        }
    } else {
        if (settingsPanel)
            settingsPanel->SetActive(true);
        if (lockEditorPanel)
            lockEditorPanel->SetActive(true);
        // A new configuration has no saved settings to return to, so both ways of cancelling are
        // blocked until the first save. CloseSettingsPanel later reads the disabled cancel button
        // as the sign that this is the first confirmation.
        if (settingsPanelCancelButton)
            settingsPanelCancelButton->SetInteractable(false);
        if (settingsPanelXButton)
            settingsPanelXButton->SetInteractable(false);
        if (itemManager)
            itemManager->InitializeItemDictionary();
        if (floorSetToggle)
            floorSetToggle->SetInteractable(false);
        if (mapLoadedOK)
            mapLoadedOK->SetActive(false);
        if (mapLoadedERROR)
            mapLoadedERROR->SetActive(true);
        SetDropdownOptions(false);
    }

    if (gridMaterial)
        gridMaterial->color = colorDictionary[0].first;
    // Runs after the grid colour is set, since the floor colour is looked up from it; the colour
    // chosen by SetFloorTexture above may belong to the grid's earlier colour.
    ApplyFloorColor();
    if (grid)
        grid->SetEnabled(false);
}

void GeneralManager::SaveItems(const ItemSaveDictionary& saveDictionary)
{
    // A failed store leaves the open configuration and the layout record as
    // they were, so that nothing claims to hold what was never stored.
    ItemSaveDictionary previousItems = saveData.itemSaveDictionary;
    // SaveDataToDatabase replaces the record's bytes before the update is known to have worked, so
    // the old bytes are copied here. The exception is passed on after the restore, and the caller
    // has to deal with it.
    Configuracion* current = Current();
    std::optional<std::vector<std::uint8_t>> previousBytes;
    if (current)
        previousBytes = current->binario_escena;
    saveData.itemSaveDictionary = saveDictionary;
    try {
        SaveDataToDatabase();
    } catch (...) {
        saveData.itemSaveDictionary = std::move(previousItems);
        if (current)
            current->binario_escena = std::move(previousBytes);
        throw;
    }
}

// Throws if the layout was unreadable, if no configuration or database is available, or if the
// update returns anything but 1. In the last case the configuration already holds the new bytes;
// SaveItems and CloseSettingsPanel put the old ones back.
void GeneralManager::SaveDataToDatabase()
{
    if (_bLayoutUnreadable)
        throw LayoutRecordError("the stored layout could not be read; it is not overwritten");
    Configuracion* current = Current();
    DataService* data = Data();
    if (!current || !data)
        throw std::runtime_error("no configuration is open");
    current->binario_escena = SerializeSaveData(saveData);
    if (data->UpdateConfiguracion(*current) != 1)
        throw std::runtime_error("configuration " + std::to_string(current->local_id) + " is not stored on this device");
}

void GeneralManager::SaveSettings()
{
    saveData.blockLength = static_cast<std::int32_t>(_blockLength);
    saveData.blocksPerRack = static_cast<std::int32_t>(_blocksPerRack);
    saveData.rackLevels = static_cast<std::int32_t>(_rackLevels);
    saveData.rackRows = static_cast<std::int32_t>(_rackRows);
    saveData.mapWidth = static_cast<std::int32_t>(_mapWidth);
    saveData.mapHeight = static_cast<std::int32_t>(_mapHeight);
    SaveDataToDatabase();
}

// Changes only the copy in memory; the record keeps the item until a later save.
void GeneralManager::DeleteItem(const std::string& key) { saveData.itemSaveDictionary.Remove(key); }

// If reading throws, the assignment never happens and saveData keeps its earlier content.
void GeneralManager::LoadDataFromDatabase() { saveData = ReadLayoutRecord(Current()); }

void GeneralManager::LoadImageFromDatabase()
{
    if (auto picture = ReadFloorPicture(Current()))
        floorTexture = std::move(picture);
}

// Puts the picture in place first, because SaveImageToDatabase encodes whatever floorTexture
// holds, and touches the controls only once the store has worked. A null picture takes the same
// failure path: the old texture and bytes return, a message appears and the result is false.
bool GeneralManager::AssignFloorPng(std::shared_ptr<Texture> floorTex)
{
    Configuracion* current = Current();
    const std::shared_ptr<Texture> previousTexture = floorTexture;
    std::optional<std::vector<std::uint8_t>> previousBytes;
    if (current)
        previousBytes = current->binario_imagen;
    floorTexture = std::move(floorTex);
    try {
        SaveImageToDatabase();
    } catch (const std::exception& e) {
        // What is shown and stored stays as it was.
        Log::Error(std::string("The floor picture could not be stored: ") + e.what());
        floorTexture = previousTexture;
        if (current)
            current->binario_imagen = std::move(previousBytes);
        ShowMessage(kMessagePictureNotStored);
        return false;
    }
    if (floorSetToggle)
        floorSetToggle->SetInteractable(true);
    if (mapLoadedOK)
        mapLoadedOK->SetActive(true);
    if (mapLoadedERROR)
        mapLoadedERROR->SetActive(false);
    SetDropdownOptions(true);
    SetFloorTexture(true);
    return true;
}

void GeneralManager::SaveImageToDatabase()
{
    Configuracion* current = Current();
    DataService* data = Data();
    if (!current || !data)
        throw std::runtime_error("no configuration is open");
    if (!floorTexture)
        throw std::runtime_error("there is no floor picture to store");
    // The bytes are replaced before the update has succeeded, which is why AssignFloorPng keeps
    // the previous ones.
    current->binario_imagen = floorTexture->EncodePNG();
    if (data->UpdateConfiguracion(*current) != 1)
        throw std::runtime_error("configuration " + std::to_string(current->local_id) + " is not stored on this device");
}

// Drops unsaved edits by refilling the working values from saveData. SetMap must come second, as
// it reads those values.
void GeneralManager::LoadValuesFromSavedData()
{
    CopySettingsFrom(saveData);
    SetMap();
}

// Works from the working values, not from saveData, so CloseSettingsPanel can apply a new size
// before it is stored. The zoom limits are recalculated with the map so that they fit its new
// size.
void GeneralManager::SetMap()
{
    const float w = _mapWidth, h = _mapHeight;
    if (grid)
        grid->SetDimensions(static_cast<int>(w), static_cast<int>(h));
    ScaleFloor(floor, subFloor, w, h);
    if (cameraEditor) {
        cameraEditor->zoomMaxLimitOrtographic = OrthographicZoomMax(w, h);
        cameraEditor->zoomMaxLimitPerspective = PerspectiveZoomMax(w, h);
    }
}

// All six values must lie within their limits, both ends included. A NaN fails its check and keeps
// the panel open.
bool GeneralManager::SettingsPanelCanBeClosed() const
{
    return Within(_blockLength, _blockLengthMin, _blockLengthMax)
        && Within(_blocksPerRack, _blocksPerRackMin, _blocksPerRackMax)
        && Within(_rackLevels, _rackLevelsMin, _rackLevelsMax) && Within(_rackRows, _rackRowsMin, _rackRowsMax)
        && Within(_mapWidth, _mapWidthMin, _mapWidthMax) && Within(_mapHeight, _mapHeightMin, _mapHeightMax);
}

void GeneralManager::SaveSettingsPanelButton()
{
    // Changing a layout that is already stored needs a second confirmation, so only the warning is
    // shown here. Without a record there is nothing to overwrite and the save goes straight
    // through.
    if (HasLayoutRecord()) {
        if (settingsWarningPanel)
            settingsWarningPanel->SetActive(true);
        return;
    }
    CloseSettingsPanel(true);
}

void GeneralManager::CloseSettingsPanel(bool bSave)
{
    if (!SettingsPanelCanBeClosed())
        return;
    if (bSave) {
        // OpenConfiguration disables the cancel button when there is no record, so a disabled
        // button means nothing has been confirmed yet. Without a cancel button this is false and
        // the X button is left alone.
        const bool firstConfirmation = settingsPanelCancelButton && !settingsPanelCancelButton->IsInteractable();
        // Both copies are taken before SaveSettings, which overwrites saveData and then the
        // record's bytes.
        const SaveData previousSaveData = saveData;
        Configuracion* current = Current();
        const std::optional<std::vector<std::uint8_t>> previousBytes =
            current ? current->binario_escena : std::nullopt;

        if (firstConfirmation) {
            settingsPanelCancelButton->SetInteractable(true);
            if (settingsPanelXButton)
                settingsPanelXButton->SetInteractable(true);
        }
        if (itemManager)
            itemManager->StopAnimations();
        if (settingsPanel)
            settingsPanel->SetActive(false);
        SetMap();
        if (itemManager)
            itemManager->UpdateAllItems();
        try {
            SaveSettings();
        } catch (const std::exception& e) {
            // Nothing is lost: the record and the configuration go back to
            // what they held, and the panel stays open for another try.
            Log::Error(std::string("The layout settings could not be saved: ") + e.what());
            saveData = previousSaveData;
            if (current)
                current->binario_escena = previousBytes;
            if (firstConfirmation) {
                // The first confirmation did not go through, so there is still nothing to cancel
                // back to and both buttons are blocked again.
                settingsPanelCancelButton->SetInteractable(false);
                if (settingsPanelXButton)
                    settingsPanelXButton->SetInteractable(false);
            }
            if (settingsWarningPanel)
                settingsWarningPanel->SetActive(false);
            if (settingsPanel)
                settingsPanel->SetActive(true);
            ShowMessage(kMessageSettingsNotSaved);
            return;
        }
        // Lays the picture or the plain colour again according to the toggle as it stands; a
        // missing toggle counts as off.
        SetFloorTexture(floorSetToggle && floorSetToggle->isOn());
    } else {
        if (settingsPanel)
            settingsPanel->SetActive(false);
        // Closing without saving returns the working values and the map to what saveData holds.
        LoadValuesFromSavedData();
    }
    if (settingsWarningPanel)
        settingsWarningPanel->SetActive(false);
    if (lockEditorPanel)
        lockEditorPanel->SetActive(false);
    // Lets the M key work again. If a text field still has the focus, WatchTextFocus sets the flag
    // again on the next update.
    _bUIFocused = false;
}

void GeneralManager::MapSizeSettingOption(int option)
{
    if (option == 0) {
        if (mapSizeSetDirect)
            mapSizeSetDirect->SetActive(true);
        if (mapSizeSetFromReference)
            mapSizeSetFromReference->SetActive(false);
        // Both values are read before any control is set, so a change handler that writes them
        // back cannot alter what the later controls receive. The cast also keeps the text short:
        // 40 appears as "40", where to_string on a float would give "40.000000".
        const float w = _mapWidth, h = _mapHeight;
        if (mapWidthInputField)
            mapWidthInputField->SetText(std::to_string(static_cast<std::int32_t>(w)));
        if (mapHeightInputField)
            mapHeightInputField->SetText(std::to_string(static_cast<std::int32_t>(h)));
        if (mapWidthSlider)
            mapWidthSlider->SetValue(w);
        if (mapHeightSlider)
            mapHeightSlider->SetValue(h);
    } else {
        if (mapSizeSetFromReference)
            mapSizeSetFromReference->SetActive(true);
        if (mapSizeSetDirect)
            mapSizeSetDirect->SetActive(false);
    }
}

Color GeneralManager::PairedFloorColor() const
{
    const Color current = gridMaterial ? gridMaterial->color : colorDictionary.front().first;
    for (const auto& [gridColor, floorColor] : colorDictionary)
        if (SameColor(gridColor, current))
            return floorColor;
    return ColorTable().front().second;
}

void GeneralManager::ApplyFloorColor()
{
    if (!floorMaterial)
        return;
    // White keeps the picture from being tinted; the paired colour is for the bare floor.
    floorMaterial->color = floorSetToggle && floorSetToggle->isOn() ? Color::white() : PairedFloorColor();
}

void GeneralManager::SetFloorTexture(bool bSet)
{
    if (bSet)
        LayFloorPicture(floorTexture, floorMaterial.get(), floorSetToggle);
    else
        ClearFloorPicture(PairedFloorColor(), floorMaterial.get(), floorSetToggle);
}

// M switches between picture and plain floor, but not while a text field is being typed into or
// while the item manager's map toggle is missing or disabled. The new state is the opposite of
// floorSetToggle, so that toggle must follow each change.
void GeneralManager::SetFloorTextureKeys()
{
    if (!Input::GetKeyDown(KeyCode::M) || _bUIFocused)
        return;
    if (!itemManager || !itemManager->mapToggle || !itemManager->mapToggle->IsInteractable())
        return;
    SetFloorTexture(!(floorSetToggle && floorSetToggle->isOn()));
}

// The flag decides the direction, and both methods below set it themselves, so calling one of them
// directly keeps the next toggle right.
void GeneralManager::ToggleFloorEdges()
{
    if (_floorEdgesActive)
        DeactivateFloorEdges();
    else
        ActivateFloorEdges();
}

void GeneralManager::DeactivateFloorEdges()
{
    _floorEdgesActive = false;
    ShowFloorEdges(false, subFloor, mapEdgesButton, showEdgesIcon, hideEdgesIcon);
}

void GeneralManager::ActivateFloorEdges()
{
    _floorEdgesActive = true;
    ShowFloorEdges(true, subFloor, mapEdgesButton, showEdgesIcon, hideEdgesIcon);
}

void GeneralManager::EnableGrid(bool bEnable)
{
    if (grid)
        grid->SetEnabled(bEnable);
}

void GeneralManager::ChangeGridColor(int index)
{
    // With the four pairs of the table, indexes 0 to 3 are valid; index 2 gives the red grid and,
    // with the picture off, its dark red floor. Any other index leaves the grid colour alone, and
    // the floor is then just coloured to match it again.
    if (index >= 0 && index < static_cast<int>(colorDictionary.size()) && gridMaterial)
        gridMaterial->color = colorDictionary[static_cast<std::size_t>(index)].first;
    ApplyFloorColor();
}

void GeneralManager::InfoPanel(bool bActive)
{
    if (infoPanel)
        infoPanel->SetActive(bActive);
}

void GeneralManager::ExitEditor() { BackToLoading("editor"); }

// A missing database raises an error here and in DeleteCustomLine, so the caller cannot mistake a
// skipped change for a finished one.
void GeneralManager::RenameCustomLine(CustomLineData& customLine, const std::string& newName)
{
    DataService* data = Data();
    if (!data)
        throw std::runtime_error("the editor has no database");
    data->RenameCustomLine(customLine, newName);
}

void GeneralManager::DeleteCustomLine(const CustomLineData& customLine)
{
    DataService* data = Data();
    if (!data)
        throw std::runtime_error("the editor has no database");
    data->DeleteCustomLine(customLine);
}

void GeneralManager::WatchTextFocus()
{
    // The scene's text fields hold the input focus while they are being
    // typed into; the key handlers of the editor stay quiet meanwhile.
    EventSystem* events = EventSystem::current();
    GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    InputField* field = selected ? selected->GetComponent<InputField>() : nullptr;
    const bool focused = field && field->isFocused();
    if (focused) {
        _bUIFocused = true;
        _bFocusFromField = true;
    } else if (_bFocusFromField) {
        // Only a focus that this method reported is withdrawn. If other code set _bUIFocused,
        // _bFocusFromField is false and the flag is left as it is.
        _bUIFocused = false;
        _bFocusFromField = false;
    }
}

void GeneralManager::Update()
{
    // The focus is checked first, so an M typed into a field that has just gained it is not also
    // taken as the shortcut.
    WatchTextFocus();
    SetFloorTextureKeys();
}
