#pragma once

#include "editor/LayoutSettings.h"
#include "editor/items/ItemScene.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/scene/Routine.h"
#include "services/LayoutRecord.h"
#include "services/hub/Singleton.h"

#include <memory>

class ARSession;
class Camera;
class CameraViewer;
struct Configuracion;
class GameObject;
class Image;
class ItemManagerUser;
class Material;
class Sprite;
class Texture;
class Toggle;

// The manager of the viewer scene: opens the current configuration read-only
// when the scene is created (layout record, floor picture, the six settings,
// the map size on the floor, its edges and the camera, the stored items) and
// checks whether augmented reality is available; offers the floor picture,
// the map edges, the info panel and the exit. Found by Instance() already
// while it opens.
class GeneralManagerUser : public Singleton<GeneralManagerUser>, public ItemScene, public LayoutSettings {
public:
    // ---- set in the scene ----
    Ref<ItemManagerUser> itemManagerUser;
    Ref<CameraViewer> cameraViewer;
    Ref<GameObject> floor;
    Ref<GameObject> subFloor;
    Ref<GameObject> floorGroup;
    Ref<GameObject> ARContainer;
    Ref<GameObject> infoPanel;
    std::shared_ptr<Material> floorMaterial; // the floor renderer's material
    Ref<Toggle> floorSetToggle;
    Ref<Image> mapEdgesButton;
    std::shared_ptr<Sprite> showEdgesIcon;
    std::shared_ptr<Sprite> hideEdgesIcon;
    Ref<Camera> ARCamera;
    Ref<GameObject> imageManager;
    Ref<ARSession> arSession;

    // ---- kept by the code ----
    SaveData saveData;
    std::shared_ptr<Texture> floorTexture;
    Color blueFloorColor{0.372f, 0.44f, 0.69f, 1.0f};
    bool bARSupported = false;
    Quaternion initialRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 initialPosition{0.0f};

    bool UIFocused() const { return _bUIFocused; }
    void UIFocused(bool focused) { _bUIFocused = focused; }
    bool floorEdgesActive() const { return _floorEdgesActive; }

    // ---- the opening steps ----
    // Reads the layout bytes of the current configuration; throws
    // LayoutRecordError when there are none or they are no layout record.
    void LoadDataFromDatabase();
    // Decodes the picture bytes into floorTexture (tiled); bytes that do not
    // decode leave no picture, with a log line.
    void LoadImageFromDatabase();
    void LoadValuesFromSavedData();
    void SetMap();

    // ---- bound to the scene's controls ----
    void SetFloorTexture(bool on);
    void ToggleFloorEdges();
    void InfoPanel(bool active);
    // Back to "Loading", which reopens the edition's window scene.
    void ExitViewer();

    // Waits for the AR availability check; AR counts as supported unless the
    // session says unsupported.
    Routine CheckARAvariability();
    // Bound to the AR toggle. On: the touch rig off, the AR camera and the
    // image manager on, every item into floorGroup and floorGroup into
    // ARContainer, scaled to 0.0007 and hidden until a picture is tracked.
    // Off: the session reset and everything back where it stood. Without AR
    // support it shows the unsupported notice and changes nothing.
    void ARMode(bool on);

    // ItemScene (the viewer makes no item identifiers and prints nothing)
    Kind SceneKind() const override { return Kind::VIEWER; }
    float BlockLengthSetting() const override { return _blockLength; }
    float BlocksPerRackSetting() const override { return _blocksPerRack; }
    float RackLevelsSetting() const override { return _rackLevels; }
    float RackRowsSetting() const override { return _rackRows; }
    Visibility CurrentVisibility() const override;
    ItemDictionary* SceneItemDictionary() override;

protected:
    // The opening runs in the creation step; the one manager of the scene
    // keeps no duplicate check of its own.
    void Awake() override;
    void Update() override;

private:
    void Open();
    const Configuracion* Current() const;

    bool _bUIFocused = false;
    bool _floorEdgesActive = true;
};
