/*
 * Opens the stored layout once, on creation, then serves the scene's controls. The record goes
 * into saveData, from there into the inherited settings, and from those onto the floor, the camera
 * limits and the item manager; the floor picture takes its own path into floorTexture. The order
 * counts: the map size has to be copied before the floor and the camera are set from it. ARMode
 * later carries floor and items under the AR container and undoes this in the order that gives
 * back their size and place.
 */
#include "viewer/GeneralManagerUser.h"

#include "engine/ar/ARSession.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "services/hub/Managers.h"
#include "services/localization/LocalizationManager.h"
#include "services/messages/MessageManager.h"
#include "services/messages/WindowPopupInfo.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "editor/LayoutMap.h"
#include "editor/SceneSession.h"
#include "editor/StoredLayout.h"
#include "viewer/CameraViewer.h"
#include "viewer/ItemManagerUser.h"

#include <cmath>

void GeneralManagerUser::Awake() { Open(); }

const Configuracion* GeneralManagerUser::Current() const { return CurrentConfiguration(); }

void GeneralManagerUser::Open()
{
    saveData.itemSaveDictionary = ItemSaveDictionary();
    const Configuracion* current = Current();
    // Empty layout bytes count as none, as in the editor.
    if (HasLayoutRecord(current)) {
        try {
            LoadDataFromDatabase();
        } catch (const std::exception& e) {
            // The rest of the opening is skipped: the scene stays empty, AR
            // counts as unsupported, and the exit still leads back.
            Log::Error(std::string("The layout of this configuration cannot be read: ") + e.what());
            return;
        }
        LoadImageFromDatabase();
        // Without a picture the toggle cannot be used and the floor gets its plain colour.
        if (floorSetToggle)
            floorSetToggle->SetInteractable(floorTexture != nullptr);
        SetFloorTexture(floorTexture != nullptr);
        LoadValuesFromSavedData();
        // The settings are already copied here, so the ItemScene getters return the stored values
        // while the items are built.
        if (itemManagerUser) {
            itemManagerUser->InitializeItemDictionary();
            itemManagerUser->SpawnLoadedItems(saveData);
        }
        // The limits are three quarters of the whole-number map size: a width of 101.7 becomes
        // 101, then 50.5, then 75.75, and is cut to 75, so the rig may move in x from -75 to 75,
        // half as far again as the floor's half width.
        if (cameraViewer)
            cameraViewer->SetCameraLimits(static_cast<int>(std::trunc(std::trunc(_mapWidth) * 0.5f * 1.5f)),
                                          static_cast<int>(std::trunc(std::trunc(_mapHeight) * 0.5f * 1.5f)));
    } else if (itemManagerUser) {
        // With no record the item table is still emptied, while the settings and camera limits
        // keep the values they had.
        itemManagerUser->InitializeItemDictionary();
    }
    StartCoroutine(CheckARAvariability());
}

// A throw comes before the assignment, so saveData then keeps the empty item table that Open gave
// it.
void GeneralManagerUser::LoadDataFromDatabase() { saveData = ReadLayoutRecord(Current()); }

void GeneralManagerUser::LoadImageFromDatabase()
{
    auto picture = ReadFloorPicture(Current());
    if (!picture)
        return;
    // Repeat lets the picture tile over the floor. It has to be set before the move, which leaves
    // the local pointer empty.
    picture->wrapMode = TextureWrapMode::REPEAT;
    floorTexture = std::move(picture);
}

void GeneralManagerUser::LoadValuesFromSavedData()
{
    CopySettingsFrom(saveData);
    SetMap();
}

void GeneralManagerUser::SetMap()
{
    const float w = _mapWidth, h = _mapHeight;
    ScaleFloor(floor, subFloor, w, h);
    if (cameraViewer) {
        cameraViewer->zoomMaxLimitOrtographic = OrthographicZoomMax(w, h);
        cameraViewer->zoomMaxLimitPerspective = PerspectiveZoomMax(w, h);
    }
}

void GeneralManagerUser::SetFloorTexture(bool on)
{
    if (on)
        LayFloorPicture(floorTexture, floorMaterial.get(), floorSetToggle);
    else
        ClearFloorPicture(blueFloorColor, floorMaterial.get(), floorSetToggle);
}

void GeneralManagerUser::ToggleFloorEdges()
{
    // The flag starts as true, so the first call hides the edges.
    _floorEdgesActive = !_floorEdgesActive;
    ShowFloorEdges(_floorEdgesActive, subFloor, mapEdgesButton, showEdgesIcon, hideEdgesIcon);
}

void GeneralManagerUser::InfoPanel(bool active)
{
    if (infoPanel)
        infoPanel->SetActive(active);
}

void GeneralManagerUser::ExitViewer() { BackToLoading("viewer"); }

Routine GeneralManagerUser::CheckARAvariability()
{
    // Until this wait ends bARSupported stays false, so an early ARMode call gets the unsupported
    // notice.
    co_await ARSession::CheckAvailability();
    bARSupported = ARSession::state() != ARSessionState::UNSUPPORTED;
}

void GeneralManagerUser::ARMode(bool on)
{
    Managers* hub = Managers::instance.get();
    const std::string unsupported =
        hub && hub->localization ? hub->localization->GetLocalizedValue("vesk_arunsupported") : std::string();
    // This comes before the test of the direction, so without support switching off also ends in
    // the notice.
    if (!bARSupported) {
        if (!hub || !hub->messages || !hub->messages->windowPopupInfoReference) {
            Log::Warning("GeneralManagerUser no asignado windowPopupInfoReference");
            return;
        }
        hub->messages->windowPopupInfoReference->SetPopupInfoMessage(unsupported);
        return;
    }
    // All four are tested before the first change, so a missing one cannot leave the scene half
    // switched.
    if (!floorGroup || !ARContainer || !cameraViewer || !itemManagerUser) {
        Log::Warning("GeneralManagerUser no asignado floorGroup, ARContainer, cameraViewer o itemManagerUser");
        return;
    }
    Transform* group = floorGroup->transform();
    Transform* container = ARContainer->transform();
    const ::ItemDictionary& items = itemManagerUser->ItemDictionary();
    if (on) {
        cameraViewer->gameObject()->SetActive(false);
        if (ARCamera)
            ARCamera->SetEnabled(true);
        if (imageManager)
            imageManager->SetActive(true);
        // The items join the group while it still stands in its normal place, so each keeps its
        // pose relative to the floor when the group moves.
        for (const auto& entry : items)
            if (entry.item)
                entry.item->transform()->SetParent(group, true);
        // Saved before the group's local pose is cleared below; the way back needs both values.
        initialRotation = group->rotation();
        initialPosition = group->position();
        group->SetParent(container, true);
        group->localRotation = Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
        group->localPosition = Vector3(0.0f);
        // Scaled only after the group is inside: a parent change that keeps the world size would
        // otherwise make up for the small scale, and the floor would stay full size.
        container->localScale = Vector3(0.0007f);
        ARContainer->SetActive(false);
        return;
    }
    if (arSession)
        arSession->Reset();
    cameraViewer->gameObject()->SetActive(true);
    if (ARCamera)
        ARCamera->SetEnabled(false);
    if (imageManager)
        imageManager->SetActive(false);
    // The container leaves the picture and returns to scale one while the group is still its
    // child. If the group left first, it would keep the shrunken world size.
    container->SetParent(nullptr, true);
    container->SetPosition(Vector3(0.0f));
    container->SetRotation(Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    container->localScale = Vector3(1.0f);
    group->SetParent(nullptr, true);
    // The group is back in its place before the items leave it, so they come out at their earlier
    // world poses.
    group->SetRotation(initialRotation);
    group->SetPosition(initialPosition);
    for (const auto& entry : items)
        if (entry.item)
            entry.item->transform()->SetParent(nullptr, true);
}

ItemDictionary* GeneralManagerUser::SceneItemDictionary()
{
    return itemManagerUser ? &itemManagerUser->ItemDictionary() : nullptr;
}

Visibility GeneralManagerUser::CurrentVisibility() const
{
    return itemManagerUser ? itemManagerUser->CurrentVisibility() : Visibility::VISIBLE;
}

void GeneralManagerUser::Update()
{
    // Without a floor toggle the state reads as off, so the key can then only ask for the picture.
    if (Input::GetKeyDown(KeyCode::M) && !_bUIFocused)
        SetFloorTexture(!(floorSetToggle && floorSetToggle->isOn()));
}
