#pragma once

#include "engine/scene/Ref.h"
#include "services/hub/Singleton.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class Camera;
class GameObject;
class ItemManager;
class Slider;
class Toggle;

// The editor's print mode: a grey slab under the layout sized and placed with
// four sliders, the maker's logo and a 3D text placed on request, a sign over
// each building, crane hall and cart that chooses whether its roof and walls
// are printed, and the export of the model as one STL file.
class Print3DManager : public Singleton<Print3DManager> {
public:
    // The file every export writes inside the chosen folder.
    static inline const std::string kFileName = "Vesk_3DPrint.stl";
    // Shown after an export: written ({0} the file), or not ({0} the file).
    static constexpr int kMessageExported = 570;
    static constexpr int kMessageNotExported = 571;

    // ---- set in the scene ----
    int logoSpawnIndex = 27;
    int text3DSpawnIndex = 28;
    Ref<GameObject> printCoverWorldButtonPrefab; // the sign template, kept inactive
    Ref<Toggle> logoVeskToggle;
    Ref<Toggle> text3DToggle;
    Ref<Slider> floorWidthSlider;
    Ref<Slider> floorLengthSlider;
    Ref<Slider> floorPosXSlider;
    Ref<Slider> floorPosZSlider;

    // ---- kept by the code ----
    // Each sign and the item it stands over, in the order they were made.
    std::vector<std::pair<Ref<GameObject>, Ref<GameObject>>> signBuildingDict;
    // Left out of the export: the editor floor and its edges, and what the
    // equipment adds while it swaps in its print geometry.
    std::vector<Ref<GameObject>> objectsToIgnoreList;
    // What the last export handed to the STL writer, in order.
    std::vector<Ref<GameObject>> objectsToExportList;

    GameObject* LogoVesk() const { return _logoVesk.get(); }
    void LogoVesk(GameObject* logo) { _logoVesk = logo; }
    GameObject* Text3D() const { return _text3D.get(); }
    void Text3D(GameObject* text) { _text3D = text; }
    GameObject* PrintFloor() const { return _printFloor.get(); }

    float minFloorWidth() const { return _minFloorWidth; }
    float maxFloorWidth() const { return _maxFloorWidth; }
    float currentFloorWidth() const { return _currentFloorWidth; }
    float minFloorLength() const { return _minFloorLength; }
    float maxFloorLength() const { return _maxFloorLength; }
    float currentFloorLength() const { return _currentFloorLength; }
    float minFloorX() const { return _minFloorX; }
    float maxFloorX() const { return _maxFloorX; }
    float currentFloorPosX() const { return _currentFloorPosX; }
    float minFloorZ() const { return _minFloorZ; }
    float maxFloorZ() const { return _maxFloorZ; }
    float currentFloorPosZ() const { return _currentFloorPosZ; }

    // Entry into the mode, with the layout's buildings, crane halls and carts
    // in item-table order (the item manager has parked the layout's items).
    void Initialize(const std::vector<GameObject*>& buildingsList);
    // Leaving the mode: logo, text and slab hidden (kept), the editor floor
    // and its edges drawn again, every sign destroyed.
    void Close();

    void ToggleLogoVesk(bool bOn);
    void ToggleTexto3D(bool bOn);
    void CancelLogoSpawn();
    void Cancel3DTextSpawn();

    void OnFloorWidthValueChange(float v);
    void OnFloorLengthValueChange(float v);
    void OnFloorPosXValueChange(float v);
    void OnFloorPosZValueChange(float v);

    // Every sign's canvas takes `camera` as its event camera.
    void AssignEventCameraToWorldButtons(Camera* camera);
    // Writes the print model to exportPath/Vesk_3DPrint.stl and tells the
    // user whether it was written. The layout is as it was afterwards, even
    // when the file could not be written. Returns whether it was written.
    bool ExportSTL(const std::string& exportPath);

    static void SetLayerRecursively(GameObject* obj, int newLayer);

    // The height of a cover sign above its item's position.
    static float SignHeight(const GameObject* item);

private:
    ItemManager* Items() const;
    void ShowPrintOnly(GameObject* object, const Ref<Toggle>& toggle);
    void TogglePrintOnly(bool bOn, Ref<GameObject>& placed, int spawnIndex);
    void AdjustFloorThickness();
    void CreateHideBuildingButtons(const std::vector<GameObject*>& buildingsList);
    void DestroySigns();
    void CollectPrintableObjects();
    void SetFloorRenderers(bool enabled);

    Ref<GameObject> _logoVesk;
    Ref<GameObject> _text3D;
    Ref<GameObject> _printFloor;
    Ref<ItemManager> _itemManager;
    float _minFloorWidth = 0, _maxFloorWidth = 0, _currentFloorWidth = 0;
    float _minFloorLength = 0, _maxFloorLength = 0, _currentFloorLength = 0;
    float _minFloorX = 0, _maxFloorX = 0, _currentFloorPosX = 0;
    float _minFloorZ = 0, _maxFloorZ = 0, _currentFloorPosZ = 0;
};
