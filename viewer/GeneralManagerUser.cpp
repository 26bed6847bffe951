#include "viewer/GeneralManagerUser.h"

#include "engine/ar/ARSession.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "services/hub/Managers.h"
#include "services/loader/LoaderManager.h"
#include "services/session/SessionManager.h"
#include "viewer/CameraViewer.h"
#include "viewer/ItemManagerUser.h"

#include <algorithm>
#include <cmath>

void GeneralManagerUser::Awake() { Open(); }

const Configuracion* GeneralManagerUser::Current() const
{
    Managers* hub = Managers::instance.get();
    SessionManager* sessions = hub ? hub->sessionManager.get() : nullptr;
    if (!sessions || !sessions->CurrentConfiguracion())
        return nullptr;
    return &*sessions->CurrentConfiguracion();
}

void GeneralManagerUser::Open()
{
    saveData.itemSaveDictionary = ItemSaveDictionary();
    const Configuracion* current = Current();
    // Empty layout bytes count as none, as in the editor.
    if (current && current->binario_escena && !current->binario_escena->empty()) {
        try {
            LoadDataFromDatabase();
        } catch (const std::exception& e) {
            // The rest of the opening is skipped: the scene stays empty, AR
            // counts as unsupported, and the exit still leads back.
            Log::Error(std::string("The layout of this configuration cannot be read: ") + e.what());
            return;
        }
        LoadImageFromDatabase();
        if (floorSetToggle)
            floorSetToggle->SetInteractable(floorTexture != nullptr);
        SetFloorTexture(floorTexture != nullptr);
        LoadValuesFromSavedData();
        if (itemManagerUser) {
            itemManagerUser->InitializeItemDictionary();
            itemManagerUser->SpawnLoadedItems(saveData);
        }
        if (cameraViewer)
            cameraViewer->SetCameraLimits(static_cast<int>(std::trunc(std::trunc(_mapWidth) * 0.5f * 1.5f)),
                                          static_cast<int>(std::trunc(std::trunc(_mapHeight) * 0.5f * 1.5f)));
    } else if (itemManagerUser) {
        itemManagerUser->InitializeItemDictionary();
    }
    StartCoroutine(CheckARAvariability());
}

void GeneralManagerUser::LoadDataFromDatabase()
{
    const Configuracion* current = Current();
    if (!current || !current->binario_escena)
        throw LayoutRecordError("the configuration has no layout record");
    saveData = DeserializeSaveData(*current->binario_escena);
}

void GeneralManagerUser::LoadImageFromDatabase()
{
    const Configuracion* current = Current();
    if (!current || !current->binario_imagen || current->binario_imagen->empty())
        return;
    auto texture = std::make_shared<Texture>(2048, 2048);
    try {
        texture->LoadImage(*current->binario_imagen);
    } catch (const std::exception& e) {
        Log::Error(std::string("The floor picture of this configuration cannot be shown: ") + e.what());
        return;
    }
    texture->wrapMode = TextureWrapMode::REPEAT;
    floorTexture = texture;
}

void GeneralManagerUser::LoadValuesFromSavedData()
{
    _blockLength = static_cast<float>(saveData.blockLength);
    _blocksPerRack = static_cast<float>(saveData.blocksPerRack);
    _rackLevels = static_cast<float>(saveData.rackLevels);
    _rackRows = static_cast<float>(saveData.rackRows);
    _mapWidth = static_cast<float>(saveData.mapWidth);
    _mapHeight = static_cast<float>(saveData.mapHeight);
    SetMap();
}

void GeneralManagerUser::SetMap()
{
    const float w = _mapWidth, h = _mapHeight;
    if (floor)
        floor->transform()->localScale = Vector3(w, 1.0f, h);
    if (subFloor)
        subFloor->transform()->localScale = Vector3(w * 1.5f, 1.0f, h * 1.5f);
    if (cameraViewer) {
        const float largest = std::max(w, h);
        cameraViewer->zoomMaxLimitOrtographic = std::clamp(42.0f + largest * 0.25f, 42.0f, 215.0f);
        cameraViewer->zoomMaxLimitPerspective = std::clamp(largest, 100.0f, 500.0f);
    }
}

void GeneralManagerUser::SetFloorTexture(bool on)
{
    if (on) {
        if (!floorTexture)
            return;
        if (floorMaterial) {
            floorMaterial->mainTexture = floorTexture;
            floorMaterial->color = Color::white();
        }
        if (floorSetToggle)
            floorSetToggle->SetIsOnWithoutNotify(true);
        return;
    }
    if (floorMaterial) {
        floorMaterial->mainTexture = nullptr;
        floorMaterial->color = blueFloorColor;
    }
    if (floorSetToggle)
        floorSetToggle->SetIsOnWithoutNotify(false);
}

void GeneralManagerUser::ToggleFloorEdges()
{
    MeshRenderer* renderer = subFloor ? subFloor->GetComponent<MeshRenderer>() : nullptr;
    _floorEdgesActive = !_floorEdgesActive;
    if (renderer)
        renderer->SetEnabled(_floorEdgesActive);
    if (mapEdgesButton)
        mapEdgesButton->sprite = _floorEdgesActive ? showEdgesIcon : hideEdgesIcon;
}

void GeneralManagerUser::InfoPanel(bool active)
{
    if (infoPanel)
        infoPanel->SetActive(active);
}

void GeneralManagerUser::ExitViewer()
{
    Managers* hub = Managers::instance.get();
    if (hub && hub->loader)
        hub->loader->LoadScene("Loading");
    else
        Log::Error("The viewer cannot be left: the scene has no loader.");
}

Routine GeneralManagerUser::CheckARAvariability()
{
    co_await ARSession::CheckAvailability();
    bARSupported = ARSession::state() != ARSessionState::UNSUPPORTED;
}

ItemDictionary* GeneralManagerUser::SceneItemDictionary()
{
    return itemManagerUser ? &itemManagerUser->ItemDictionary() : nullptr;
}

void GeneralManagerUser::Update()
{
    if (Input::GetKeyDown(KeyCode::M) && !_bUIFocused)
        SetFloorTexture(!(floorSetToggle && floorSetToggle->isOn()));
}
