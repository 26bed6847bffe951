/*
 * Runs the placed items of the editor and the pointer and key input that acts on them. Each frame
 * goes either to the measuring pins or to the mode keys, ghost, selection and rotation. A ghost
 * cloned from a model or a picked item follows the floor point under the cursor, and an allowed
 * click moves the picked item or adds a new one to itemDictionary. Loading, covers, animations and
 * saving all work through that table, which print mode empties into a side table and later
 * refills. Mode handlers switch toggles whose own handlers can run in between, so their order of
 * assignment matters.
 */
#include "editor/ItemManager.h"

#include "editor/CameraEditor.h"
#include "editor/EditorMouse.h"
#include "editor/GeneralManager.h"
#include "editor/GhostBehaviour.h"
#include "editor/PinDistance.h"
#include "editor/PlacementMath.h"
#include "editor/PlayButtonColors.h"
#include "editor/VisibilityCycle.h"
#include "editor/items/ForEachItemInfo.h"
#include "editor/items/ItemCatalogue.h"
#include "editor/items/ItemRecord.h"
#include "editor/items/Item_Info.h"
#include "editor/print/Print3DManager.h"
#include "engine/core/Culture.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "editor/items/StoredItemSpawner.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "services/hub/Managers.h"
#include "services/messages/MessageManager.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>

void ItemManager::InitializeItemDictionary()
{
    itemDictionary.Clear();
    _unspawnedRecords.clear();
}

// Works in two passes, first spawning the records and then linking children to parents. The result
// is the number of records that could not be shown, 0 when all were spawned.
int ItemManager::SpawnLoadedItems(int, int, int, int, int, int, const ItemSaveDictionary& saveDictionary)
{
    _unspawnedRecords.clear();
    // The whole record is kept, not just its key, because BuildSaveDictionary writes it back
    // unchanged. Without this a save would drop the items that failed to spawn.
    auto skip = [this](const ItemSaveDictionary::Entry& entry, const std::string& why) {
        Log::Warning("Stored item " + entry.key + " is not shown: " + why + ". It stays stored as it is.");
        _unspawnedRecords.push_back(entry);
    };

    for (const ItemSaveDictionary::Entry& entry : saveDictionary) {
        std::string why;
        GameObject* item = StoredItemSpawner::Spawn(entry.value, itemModels, itemDictionary, why);
        if (!item) {
            skip(entry, why);
            continue;
        }
        itemDictionary.Add(*entry.value.ItemGUID(), item);
    }

    // Linking waits until the spawning is over, because a child's record may come before its
    // parent's and the parent would not be found yet.
    for (const ItemDictionary::Entry& entry : itemDictionary) {
        GameObject* item = entry.item.get();
        Item_Info* info = item ? item->GetComponent<Item_Info>() : nullptr;
        if (!info || info->ItemParentGUID().empty())
            continue;
        GameObject* parent = itemDictionary.Get(info->ItemParentGUID());
        if (!parent)
            continue; // names no placed item: stays at the top level
        // Guards against a loop in the hierarchy. If A names B and B names A, A is put under B
        // first; when B's turn comes, A already lies inside B, so B stays where it is.
        if (parent == item || parent->transform()->IsChildOf(item->transform())) {
            Log::Warning("Stored item " + entry.key + " is not put under " + info->ItemParentGUID()
                + ": that item lies inside it.");
            continue;
        }
        TrySetParentFromParentId(item);
    }
    return static_cast<int>(_unspawnedRecords.size());
}

void ItemManager::StopAnimations()
{
    _bAnimationsPlaying = false;
    if (playButtonImage && playSprite)
        playButtonImage->sprite = playSprite;
    SetPlayColors(grayToggle);
    ForEachItemInfo(itemDictionary, [](Item_Info& info) { info.StopAnimations(); });
}

void ItemManager::UpdateAllItems()
{
    ForEachItemInfo(itemDictionary, [](Item_Info& info) { info.ApplyParameters(); });
}

// ---------------------------------------------------------------------------
// Construction, helpers
// ---------------------------------------------------------------------------

ItemManager::ItemManager()
{
    // The generator is held through a shared pointer so that copies of the lambda advance one
    // common state instead of each repeating the same sequence.
    auto generator = std::make_shared<std::mt19937_64>(std::random_device{}());
    randomSource = [generator] { return (*generator)(); };
}

void ItemManager::Start()
{
    _currentVisibility = Visibility::VISIBLE;
    _itemToDuplicate = nullptr;
    _bAnimationsPlaying = false;
    _currentMode = EditorMode::MOVE;
    SetButtonInteractable(rotateLeftButton, false);
    SetButtonInteractable(rotateRightButton, false);
    SetButtonInteractable(deleteItemButton, false);
    SetButtonInteractable(duplicateItemButton, false);
    // The starting state is set without notifying, so the toggle handlers do not run and change
    // the mode that was just assigned.
    if (moveModeToggle)
        moveModeToggle->SetIsOnWithoutNotify(true);
    if (editModeToggle)
        editModeToggle->SetIsOnWithoutNotify(false);
    if (addCustomLineToggle) {
        addCustomLineToggle->SetIsOnWithoutNotify(false);
        addCustomLineToggle->SetInteractable(false);
    }
    if (savingText)
        savingText->SetActive(false);
    ShowVisibilityIcon();
    RefreshCustomLinesUI();
}

GeneralManager* ItemManager::Manager() const { return GeneralManager::Instance(); }

bool ItemManager::UIFocused() const
{
    GeneralManager* manager = Manager();
    return manager && manager->UIFocused();
}

bool ItemManager::Usable(const Ref<Button>& button) const { return button && button->IsInteractable(); }

void ItemManager::SetButtonInteractable(const Ref<Button>& button, bool on)
{
    if (button)
        button->SetInteractable(on);
}

void ItemManager::SetToggleOn(const Ref<Toggle>& toggle, bool on)
{
    if (toggle)
        toggle->SetIsOn(on);
}

bool ItemManager::CursorOnUIArea() const
{
    const Vector3 pointer = Input::mousePosition();
    return EventSystem::RaycastUI(Vector2(pointer.x, pointer.y)) != nullptr;
}

bool ItemManager::CastFloor(Vector3& hit) const
{
    Camera* camera = editorCamera ? editorCamera->currentActiveCamera.get() : nullptr;
    if (!camera)
        return false;
    // The mask is looked up on the first call and then reused, since this cast runs in each frame
    // that has a ghost.
    static const unsigned floorMask = Layers::GetMask({"Floor"});
    RaycastHit result;
    if (!Physics::Raycast(camera->ScreenPointToRay(Input::mousePosition()), result, Physics::INFINITY_DISTANCE,
                          floorMask))
        return false;
    hit = result.point;
    return true;
}

std::string ItemManager::CreateNewGuid()
{
    static const char* hex = "0123456789abcdef";
    for (;;) {
        std::uint64_t high = randomSource();
        std::uint64_t low = randomSource();
        // Replaces the four bits that print as the first digit of the third group: a high word of
        // 0x0123456789abcdef becomes 0x0123456789ab4def.
        high = (high & ~0xf000ull) | 0x4000ull;                          // version 4
        // Sets the top two bits to 10 and keeps the rest, so the fourth group starts with 8, 9, a
        // or b.
        low = (low & ~(0xc000ull << 48)) | (0x8000ull << 48);             // variant 10
        std::string text;
        text.reserve(36);
        for (int i = 0; i < 32; ++i) {
            const std::uint64_t word = i < 16 ? high : low;
            // Digits are taken from the top of the word down: i = 0 shifts by 60, i = 15 by 0, and
            // i = 16 starts again at 60 in the low word. Dashes after digits 8, 12, 16 and 20 give
            // the 8-4-4-4-12 form of 36 characters.
            const int shift = 60 - 4 * (i % 16);
            text += hex[(word >> shift) & 0xf];
            if (i == 7 || i == 11 || i == 15 || i == 19)
                text += '-';
        }
        // A text that is already a key of the placed items is thrown away and drawn again.
        if (!itemDictionary.ContainsKey(text))
            return text;
    }
}

// ---------------------------------------------------------------------------
// The per-frame dispatch
// ---------------------------------------------------------------------------

void ItemManager::Update()
{
    // Measuring shuts out the ghost, selection, snap and rotation steps, while the keys in
    // AfterModeKeys still work, since one of them switches measuring off again.
    if (_currentMode == EditorMode::MEASURE) {
        MeasureStep();
    } else {
        ModeKeys();
        if (_currentGhostItem) {
            // The order matters: FollowPointer decides whether the cursor is over the floor and
            // UpdateDropPermission whether the ghost collides, and DropStep reads both results in
            // the same frame. CancelStep can end the ghost before that, which is why DropStep
            // tests it again.
            FollowPointer();
            UpdateDropPermission();
            EditKeys();
            CancelStep();
            if (selectingGroup)
                UpdateGroupSelection();
            else if (_currentMode == EditorMode::MOVE)
                DropStep();
            else
                PointerSelection();
        } else {
            PointerSelection();
        }
        SnapKey();
        RotationKeys();
    }
    AfterModeKeys();
    ShowBand();
}

void ItemManager::ModeKeys()
{
    if (UIFocused())
        return;
    // The keys switch the toggles, whose handlers do the work; a scene
    // without the toggle gets the handler straight away.
    if (Input::GetKeyDown(KeyCode::ALPHA1)) {
        const bool on = moveModeToggle ? moveModeToggle->isOn() : _currentMode == EditorMode::MOVE;
        if (!on)
            HideEditPanel();
        if (moveModeToggle)
            moveModeToggle->SetIsOn(!on);
        else
            MoveModeButton(!on);
    } else if (Input::GetKeyDown(KeyCode::ALPHA2)) {
        const bool on = editModeToggle ? editModeToggle->isOn() : _currentMode == EditorMode::EDIT;
        if (editModeToggle)
            editModeToggle->SetIsOn(!on);
        else
            EditModeButton(!on);
    }
}

void ItemManager::SnapKey()
{
    if (UIFocused() || !Input::GetKeyDown(KeyCode::T))
        return;
    // The flag is flipped here and the toggle only follows without notifying; otherwise its
    // handler could run as well and do the grid switch a second time.
    _bSnap = !_bSnap;
    if (snapToggle)
        snapToggle->SetIsOnWithoutNotify(_bSnap);
    if (GeneralManager* manager = Manager())
        manager->EnableGrid(_bSnap);
}

void ItemManager::SnapButton(bool on)
{
    _bSnap = on;
    if (GeneralManager* manager = Manager())
        manager->EnableGrid(on);
}

void ItemManager::RotationKeys()
{
    if (UIFocused())
        return;
    // With snapping, one key press gives one fixed step. Without it the key may be held and the
    // item turns in each frame, by an angle scaled with the frame time so that the speed does not
    // depend on the frame rate.
    if (_bSnap) {
        if (Input::GetKeyDown(KeyCode::X))
            RotateItem(false);
        else if (Input::GetKeyDown(KeyCode::Z))
            RotateItem(true);
    } else {
        if (Input::GetKey(KeyCode::X))
            RotateItem(false);
        else if (Input::GetKey(KeyCode::Z))
            RotateItem(true);
        if (_bRotateButtonPressed)
            RotateItem(_bRotateRightPressed);
    }
}

void ItemManager::RotateButtonPress(bool bRight)
{
    _bRotateButtonPressed = true;
    _bRotateRightPressed = bRight;
}

void ItemManager::RotateButtonRelease() { _bRotateButtonPressed = false; }

void ItemManager::RotateItem(bool right)
{
    const float size = _bSnap ? kRotationStep : kRotationSpeed * Time::deltaTime();
    const float step = right ? size : -size;
    GameObject* ghost = _currentGhostItem.get();
    // In mode NONE no drop will copy the ghost's rotation to the picked item, so the picked item
    // is turned along with the ghost. In MOVE only the ghost turns, and a cancel leaves the picked
    // item as it was.
    GameObject* picked = _currentMode == EditorMode::NONE ? pickedItem.get() : nullptr;
    float squared = 0.0f;
    if (ghost) {
        Transform* t = ghost->transform();
        if (_bSnap) {
            const Vector3 e = t->eulerAngles();
            squared = PlacementMath::SquaredYaw(Math::Repeat360(e.y));
            t->SetEulerAngles(Vector3(e.x, squared, e.z));
        }
        t->Rotate(Vector3(0.0f, step, 0.0f));
    }
    if (picked) {
        Transform* t = picked->transform();
        // The picked item takes the yaw worked out for the ghost rather than squaring its own, so
        // both start the step from the same angle and stay aligned.
        if (_bSnap && ghost) {
            const Vector3 e = t->eulerAngles();
            t->SetEulerAngles(Vector3(e.x, squared, e.z));
        }
        t->Rotate(Vector3(0.0f, step, 0.0f));
    }
}

void ItemManager::AfterModeKeys()
{
    if (addCustomLineToggle) {
        // A custom line needs at least two selected items. Below that the toggle is switched off
        // before it is disabled, so it cannot stay on while out of reach.
        if (_groupSelectionList.size() >= 2) {
            addCustomLineToggle->SetInteractable(true);
        } else {
            addCustomLineToggle->SetIsOn(false);
            addCustomLineToggle->SetInteractable(false);
        }
    }
    if (UIFocused())
        return;
    if (Input::GetKeyDown(KeyCode::F)) {
        if (measureModeToggle)
            measureModeToggle->SetIsOn(!measureModeToggle->isOn());
        else
            MeasureModeButton(_currentMode != EditorMode::MEASURE);
    }
    // The shortcuts ask whether their button is usable, so SetPrintLocks, which disables the
    // buttons in print mode, blocks the keys as well.
    if (Input::GetKeyDown(KeyCode::V) && Usable(visibilityButton))
        ItemVisibility();
    if (Input::GetKeyDown(KeyCode::P) && Usable(playButton))
        PlayAnimations();
    if (Input::GetKeyDown(KeyCode::O) && Usable(stopButton))
        StopAnimations();
    if ((Input::GetKey(KeyCode::LEFT_CONTROL) || Input::GetKey(KeyCode::RIGHT_CONTROL))
        && Input::GetKeyDown(KeyCode::S) && Usable(saveButton))
        SaveItems();
}

// ---------------------------------------------------------------------------
// Modes
// ---------------------------------------------------------------------------

void ItemManager::HideEditPanel()
{
    if (itemEditPanel)
        itemEditPanel->SetActive(false);
}

// Leaving a mode without a drop must not leave the ghost where the pointer last took it, so it
// goes back onto the item it stands for.
void ItemManager::ReturnGhost()
{
    if (pickedItem && _currentGhostItem) {
        _currentGhostItem->transform()->SetPosition(pickedItem->transform()->position());
        _currentGhostItem->transform()->SetRotation(pickedItem->transform()->rotation());
    }
}

// Each handler switches the other toggle off first: its own handler runs in
// the middle, so the mode is set last and is the mode of the toggle that is on.
void ItemManager::MoveModeButton(bool on)
{
    if (on) {
        SetToggleOn(editModeToggle, false);
        SetToggleOn(addCustomLineToggle, false);
        SetToggleOn(moveModeToggle, true);
        HideEditPanel();
        _currentMode = EditorMode::MOVE;
        // Someone moving an item has to see it, so invisible covers are raised to transparent for
        // as long as the pick lasts.
        if (pickedItem)
            ForceNonInvisibleVisibility();
    } else {
        SetToggleOn(moveModeToggle, false);
        _currentMode = EditorMode::NONE;
        ForceInvisibleVisibility();
        ReturnGhost();
    }
}

void ItemManager::EditModeButton(bool on)
{
    if (on) {
        SetToggleOn(moveModeToggle, false);
        SetToggleOn(addCustomLineToggle, false);
        SetToggleOn(editModeToggle, true);
        _currentMode = EditorMode::EDIT;
        ForceInvisibleVisibility();
        // The panel shows the values of one item, so it is filled neither while a selection band
        // is open nor for a held group, unless that group has exactly one member.
        if (pickedItem && !selectingGroup && (!HoldsGroup() || GroupSelection().size() == 1))
            LoadInfoToEditPanel();
    } else {
        SetToggleOn(addCustomLineToggle, false);
        SetToggleOn(editModeToggle, false);
        _currentMode = EditorMode::NONE;
        ForceInvisibleVisibility();
        HideEditPanel();
        ReturnGhost();
    }
}

void ItemManager::MeasureModeButton(bool on)
{
    // Both pins go when measuring starts and also when it ends, so each measurement begins with
    // none and the first click places a fresh pair.
    if (_currentPin1)
        Destroy(_currentPin1.get());
    if (_currentPin2)
        Destroy(_currentPin2.get());
    _currentPin1 = nullptr;
    _currentPin2 = nullptr;
    if (on) {
        // Both mode handlers leave the mode at NONE and DestroyGhost drops the pick, so MEASURE
        // can only be assigned after them. The toggles are disabled after the calls that switch
        // them off.
        MoveModeButton(false);
        EditModeButton(false);
        DestroyGhost();
        ShowDistance(kZeroMetres);
        if (moveModeToggle)
            moveModeToggle->SetInteractable(false);
        if (editModeToggle)
            editModeToggle->SetInteractable(false);
        if (addCustomLineToggle)
            addCustomLineToggle->SetInteractable(false);
        _currentMode = EditorMode::MEASURE;
    } else {
        if (moveModeToggle)
            moveModeToggle->SetInteractable(true);
        if (editModeToggle)
            editModeToggle->SetInteractable(true);
        ShowDistance(kZeroMetres);
        _currentMode = EditorMode::NONE;
    }
    ForceInvisibleVisibility();
}

void ItemManager::ShowDistance(const std::string& text)
{
    if (pinDistanceText)
        pinDistanceText->SetText(text);
}

void ItemManager::MeasureStep()
{
    const bool first = Input::GetMouseButtonDown(EditorMouse::kMouse1);
    // When both buttons go down in the same frame the first one wins, so at most one pin is moved
    // per frame.
    const bool second = !first && Input::GetMouseButtonDown(EditorMouse::kMouse2);
    if ((first || second) && !CursorOnUIArea())
        PlacePin(first);
}

void ItemManager::PlacePin(bool first)
{
    Vector3 hit;
    if (!CastFloor(hit))
        return;
    // These are references to the two pin members, so an assignment to moved or other below stores
    // the new pin in the manager itself.
    Ref<GameObject>& moved = first ? _currentPin1 : _currentPin2;
    Ref<GameObject>& other = first ? _currentPin2 : _currentPin1;
    const Ref<GameObject>& movedModel = first ? pinVerde : pinRojo;
    const Ref<GameObject>& otherModel = first ? pinRojo : pinVerde;
    if (!moved && movedModel)
        moved = Instantiate(movedModel.get());
    if (moved)
        moved->transform()->SetPosition(hit);
    // The first click places both pins on the same point and shows the zero text. From then on a
    // click moves only its own pin, and the distance is taken between the two positions.
    if (other && moved) {
        ShowDistance(PinDistanceText(moved->transform()->position(), other->transform()->position()));
    } else {
        if (otherModel) {
            other = Instantiate(otherModel.get());
            other->transform()->SetPosition(hit);
        }
        ShowDistance(kZeroMetres);
    }
}

// ---------------------------------------------------------------------------
// Catalogue and ghost
// ---------------------------------------------------------------------------

void ItemManager::ToggleState(bool isOn)
{
    // Only the wish to spawn is recorded here; SpawnGhost reads it and either creates the ghost or
    // removes the current one.
    _bSpawn = isOn;
    if (!isOn)
        return; // a toggle switched off leaves the mode and the mode toggles alone
    if (pickedItem)
        ForceNonInvisibleVisibility();
    SetToggleOn(moveModeToggle, true);
    SetToggleOn(editModeToggle, false);
    _currentMode = EditorMode::MOVE; // after the toggles' handlers
    HideEditPanel();
}

void ItemManager::SpawnGhost()
{
    if (_bSpawn) {
        // The panel stays locked while the ghost exists, and DestroyGhost unlocks it again.
        SetItemPanelInteractable(false);
        CreateGhost();
    } else if (_currentGhostItem) {
        DestroyGhost();
    }
}

void ItemManager::SetItemPanelInteractable(bool on)
{
    if (!itemPanel)
        return;
    for (Toggle* toggle : itemPanel->GetComponentsInChildren<Toggle>(true))
        toggle->SetInteractable(on);
    for (Button* button : itemPanel->GetComponentsInChildren<Button>(true))
        button->SetInteractable(on);
    SetPrintOnlyTogglesInteractable(on, false);
}

void ItemManager::CreateGhost()
{
    // DestroyGhost also clears pickedItem, _itemToDuplicate and _spawningCustomLine. A caller that
    // wants the new ghost built from one of them has to set it after the old ghost is gone, or the
    // model at _spawnIndex is used instead.
    if (_currentGhostItem)
        DestroyGhost();
    if (_currentMode == EditorMode::MOVE && pickedItem)
        ForceNonInvisibleVisibility();
    SetButtonInteractable(rotateLeftButton, true);
    SetButtonInteractable(rotateRightButton, true);

    GameObject* ghost = nullptr;
    if (pickedItem) {
        ghost = Instantiate(pickedItem.get());
        // The source may be hidden at this moment and its clone would be hidden too, so the ghost
        // is switched on explicitly.
        ghost->SetActive(true);
        // Print mode manages the delete and duplicate buttons separately, so they are left alone
        // here and in DestroyGhost while it is on.
        if (!_bPrint3D) {
            SetButtonInteractable(deleteItemButton, true);
            SetButtonInteractable(duplicateItemButton, true);
        }
    } else {
        // Negative and too large indexes and empty model slots are refused before the list is used
        // for cloning; the throw leaves no ghost behind.
        if (_spawnIndex < 0 || static_cast<std::size_t>(_spawnIndex) >= itemModels.size() || !itemModels[_spawnIndex])
            throw std::out_of_range("no item model for kind " + std::to_string(_spawnIndex));
        ghost = Instantiate(itemModels[static_cast<std::size_t>(_spawnIndex)].get());
        if (!_bPrint3D) {
            SetButtonInteractable(deleteItemButton, false);
            SetButtonInteractable(duplicateItemButton, false);
        }
    }
    ghost->name = Item_Info::kGhostName;
    _currentGhostItem = ghost;

    // A custom line ghost holds several items, so the parameters are applied to each of them. A
    // plain ghost needs it on its root only, and a ghost made during a band selection is skipped.
    if (_spawningCustomLine) {
        for (Item_Info* info : ghost->GetComponentsInChildren<Item_Info>(true))
            info->ApplyParameters();
    } else if (!selectingGroup) {
        if (Item_Info* info = ghost->GetComponent<Item_Info>())
            info->ApplyParameters();
    }

    Rigidbody* body = ghost->GetComponent<Rigidbody>();
    if (!body)
        body = ghost->AddComponent<Rigidbody>();
    // Without gravity and kinematic, the body is not moved by the physics; the ghost's place comes
    // only from the code here.
    body->useGravity = false;
    body->isKinematic = true;
    // Colliders on the root are enabled as well as made triggers. Those further down only become
    // triggers, so a child collider that was disabled stays disabled.
    for (Collider* collider : ghost->GetComponents<Collider>()) {
        collider->SetEnabled(true);
        collider->isTrigger = true;
    }
    for (Collider* collider : ghost->GetComponentsInChildren<Collider>(true))
        collider->isTrigger = true;

    // A new counter starts at 0, which matches the cleared flag and the normal material set below.
    // If the three disagreed, UpdateDropPermission would miss the next change.
    _currenGhostBehaviour = ghost->AddComponent<GhostBehaviour>();
    _bGhostWasColliding = false;
    SetGhostMaterial(ghostMaterial);

    if (pickedItem) {
        ghost->transform()->SetPosition(pickedItem->transform()->position());
        ghost->transform()->SetRotation(pickedItem->transform()->rotation());
    } else {
        // A ghost without a source item waits at the parking position until FollowPointer finds a
        // floor point for it.
        ghost->transform()->SetPosition(kGhostParking);
    }
    if (_currentMode == EditorMode::EDIT && !HoldsGroup())
        LoadInfoToEditPanel();
}

void ItemManager::SetGhostMaterial(const std::shared_ptr<Material>& material)
{
    if (!_currentGhostItem || !material)
        return;
    for (Renderer* renderer : _currentGhostItem->GetComponentsInChildren<Renderer>()) {
        if (!dynamic_cast<MeshRenderer*>(renderer) && !dynamic_cast<SkinnedMeshRenderer*>(renderer))
            continue;
        // The material is repeated once per slot so that no part keeps its own look: a renderer
        // with 3 slots gets 3 entries, one with none still gets 1.
        const std::size_t slots = std::max<std::size_t>(1, renderer->sharedMaterials().size());
        renderer->SetSharedMaterials(std::vector<std::shared_ptr<Material>>(slots, material));
    }
}

// The one end of every ghost: whatever ends it, nothing of it is kept for a
// later drop.
void ItemManager::DestroyGhost()
{
    SetButtonInteractable(rotateLeftButton, false);
    SetButtonInteractable(rotateRightButton, false);
    if (!_bPrint3D) {
        SetButtonInteractable(deleteItemButton, false);
        SetButtonInteractable(duplicateItemButton, false);
    }
    // The member is cleared before the toggles are switched off below. A handler that runs from
    // them and reaches SpawnGhost then finds no ghost, so it does not come back in here.
    GameObject* ghost = _currentGhostItem.get();
    _currentGhostItem = nullptr;
    _currenGhostBehaviour = nullptr;
    _bCursorOnPlayArea = false;
    _bGhostWasColliding = false;
    _itemToDuplicate = nullptr;
    _spawningCustomLine = false;
    if (ghost) {
        // Hiding the ghost takes it out of the scene at once, without relying on when Destroy
        // removes the object.
        ghost->SetActive(false);
        Destroy(ghost);
    }
    if (itemPanel)
        for (Toggle* toggle : itemPanel->GetComponentsInChildren<Toggle>(true))
            toggle->SetIsOn(false);
    // The picked item was only represented by the ghost, so it is shown again whether the ghost
    // was dropped or cancelled. DropStep must therefore copy the new position before it calls this
    // method.
    if (pickedItem) {
        pickedItem->SetActive(true);
        pickedItem = nullptr;
    }
    HideEditPanel(); // it showed the values of what the ghost stood for
    if (itemPanel) {
        for (Toggle* toggle : itemPanel->GetComponentsInChildren<Toggle>(true)) {
            toggle->SetInteractable(true);
            GameObject* go = toggle->gameObject();
            if (go->activeSelf()) { // a fresh start forgets the hover and press of the click
                go->SetActive(false);
                go->SetActive(true);
            }
        }
        for (Button* button : itemPanel->GetComponentsInChildren<Button>(true))
            button->SetInteractable(true);
    }
    SetPrintOnlyTogglesInteractable(true, true);
}

void ItemManager::CancelGhost()
{
    // An unplaced logo or text ghost switches its toggle off with it.
    if (_bPrint3D && !pickedItem && _currentGhostItem)
        if (Item_Info* info = _currentGhostItem->GetComponent<Item_Info>())
            if (Print3DManager* print = PrintManager()) {
                if (info->itemType == ::ItemType::LOGO_VESK)
                    print->CancelLogoSpawn();
                else if (info->itemType == ::ItemType::TEXTO_3D)
                    print->Cancel3DTextSpawn();
            }
    EndGhost();
}

void ItemManager::EndGhost()
{
    ForceInvisibleVisibility();
    // Read before DestroyGhost, which resets the flag; otherwise the group list of a custom line
    // would not be emptied below.
    const bool placingLine = _spawningCustomLine;
    DestroyGhost();
    if (deleteConfirmationPanel && deleteConfirmationPanel->activeSelf())
        CloseDeleteConfirmationPanel();
    if (placingLine)
        _groupSelectionList.clear();
    // A band cut short by the cancel ends with it, so the camera moves again.
    selectingGroup = false;
    ReleaseGroup();
}

void ItemManager::FollowPointer()
{
    // While a band is drawn the ghost keeps its place, and the floor flag keeps the value of the
    // last frame that cast a ray.
    if (selectingGroup)
        return;
    Vector3 hit;
    _bCursorOnPlayArea = CastFloor(hit);
    if (!_bCursorOnPlayArea || _currentMode != EditorMode::MOVE)
        return;
    if (_bSnap) {
        // An item without a box collider on its root snaps as if it had no size. A missing manager
        // gives a map of 0 by 0.
        Vector3 box(0.0f);
        if (auto* collider = _currentGhostItem->GetComponent<BoxCollider>())
            box = collider->size;
        GeneralManager* manager = Manager();
        hit = PlacementMath::SnapPosition(hit, manager ? manager->MapWidth() : 0.0f,
                                          manager ? manager->MapHeight() : 0.0f, box,
                                          HoldsGroup() || _spawningCustomLine);
    }
    _currentGhostItem->transform()->SetPosition(hit);
}

void ItemManager::UpdateDropPermission()
{
    const std::int32_t count = _currenGhostBehaviour ? _currenGhostBehaviour->collisionCounter : 0;
    // The material changes only when the state does, not in each frame. With counts 0, 1, 2, 0 the
    // error material is set at 1, nothing happens at 2, and the normal one returns at the last 0.
    if (!_bGhostWasColliding && count >= 1) {
        SetGhostMaterial(ghostErrorMaterial);
        _bGhostWasColliding = true;
    } else if (_bGhostWasColliding && count == 0) {
        SetGhostMaterial(ghostMaterial);
        _bGhostWasColliding = false;
    }
}

void ItemManager::CancelStep()
{
    if (!_currentGhostItem)
        return;
    if (Input::GetKeyDown(KeyCode::ESCAPE) || Input::GetMouseButtonDown(EditorMouse::kMouse2)) {
        CancelGhost();
        CloseCumtomLineWindow();
    }
}

void ItemManager::DropStep()
{
    if (Input::GetKey(KeyCode::LEFT_CONTROL))
        return;
    // A drop needs a click, a ghost, a floor point, no collision and a cursor that is off the
    // interface. The interface is tested last, so its ray is cast only for a click that could
    // really drop.
    if (!Input::GetMouseButtonDown(EditorMouse::kMouse1) || !_currentGhostItem || !_bCursorOnPlayArea
        || _bGhostWasColliding || CursorOnUIArea())
        return;
    ForceInvisibleVisibility();
    if (_spawningCustomLine) {
        DropCustomLine(); // the ghost stays for the next copy
        return;
    }
    if (pickedItem) {
        // The item itself is moved, not replaced by the ghost, so its GUID, children and table
        // entry stay the same. Both lines have to come before DestroyGhost, which clears the ghost
        // and the pick.
        pickedItem->transform()->SetPosition(_currentGhostItem->transform()->position());
        pickedItem->transform()->SetRotation(_currentGhostItem->transform()->rotation());
        DestroyGhost(); // shows the picked item again, frees the panel, clears the pick
        ReleaseGroup();
        return;
    }
    _bSpawn = false;
    if (_itemToDuplicate)
        DropDuplicate();
    else
        DropNewItem();
}

void ItemManager::DropNewItem()
{
    _spawningCustomLine = false;
    GameObject* model = itemModels[static_cast<std::size_t>(_spawnIndex)].get();
    // The item is cloned from the model, not from the ghost, so that the ghost material, trigger
    // colliders and contact counter do not get into the layout. For most kinds the ghost stays,
    // and the next click drops another item.
    GameObject* item = Instantiate(model, _currentGhostItem->transform()->position(),
                                   _currentGhostItem->transform()->rotation());
    item->name = model->name;
    Item_Info* info = item->GetComponent<Item_Info>();
    if (!info) {
        // The clone is not in the table yet, so it is removed before the throw; otherwise it would
        // stay in the scene without being saved.
        DestroyImmediate(item);
        throw std::logic_error("the item model of kind " + std::to_string(_spawnIndex) + " has no equipment component");
    }
    info->ApplyParameters();
    const std::string guid = CreateNewGuid();
    // The ids are set before the children are created and before the item is listed, since the
    // table key has to equal the item's own GUID.
    info->SetIDs(guid, "");
    info->CreateChildObjects();
    itemDictionary.Add(guid, item);
    if (info->itemType == ::ItemType::LOGO_VESK || info->itemType == ::ItemType::TEXTO_3D) {
        if (Print3DManager* print = PrintManager()) {
            if (info->itemType == ::ItemType::LOGO_VESK)
                print->LogoVesk(item);
            else
                print->Text3D(item);
        }
        EndGhost(); // the toggle stays on: its object now exists
    }
}

void ItemManager::TrySetParentFromParentId(GameObject* item)
{
    Item_Info* info = item ? item->GetComponent<Item_Info>() : nullptr;
    if (!info || info->ItemParentGUID().empty())
        return;
    GameObject* parent = itemDictionary.Get(info->ItemParentGUID());
    // Refuses an unknown parent, the item itself and a parent that lies inside the item, which
    // would close a loop. The item then stays where it is, with no message.
    if (!parent || parent == item || parent->transform()->IsChildOf(item->transform()))
        return;
    item->transform()->SetParent(parent->transform(), true);
}

// ---------------------------------------------------------------------------
// Covers, animations, saving
// ---------------------------------------------------------------------------

void ItemManager::ShowVisibilityIcon()
{
    if (!visibilityButtonImage)
        return;
    visibilityButtonImage->sprite = VisibilityIcon(_currentVisibility, visibleIcon, transparentIcon, invisibleIcon);
}

void ItemManager::CoversVisibilityOnAll(Visibility visibility)
{
    ForEachItemInfo(itemDictionary, [visibility](Item_Info& info) { info.CoversVisibility(visibility); });
}

void ItemManager::ItemVisibility()
{
    _currentVisibility = NextVisibility(_currentVisibility);
    ShowVisibilityIcon();
    // With a picked item in MOVE the INVISIBLE step is turned into a forced TRANSPARENT one, and
    // ForceInvisibleVisibility brings INVISIBLE back once the pick ends.
    if (_currentVisibility == Visibility::INVISIBLE && _currentMode == EditorMode::MOVE && pickedItem) {
        ForceNonInvisibleVisibility();
        return; // that already told every item
    }
    CoversVisibilityOnAll(_currentVisibility);
}

// Does nothing unless the covers are invisible. The flag it sets tells a forced TRANSPARENT from
// one that was chosen with the button.
void ItemManager::ForceNonInvisibleVisibility()
{
    if (_currentVisibility != Visibility::INVISIBLE)
        return;
    _currentVisibility = Visibility::TRANSPARENT;
    _bVisibilityWasForced = true;
    ShowVisibilityIcon();
    CoversVisibilityOnAll(_currentVisibility);
}

void ItemManager::ForceInvisibleVisibility()
{
    // Only a forced TRANSPARENT is undone. One chosen with the button has the flag unset and
    // stays, so callers may use this freely after any change of mode.
    if (_currentVisibility != Visibility::TRANSPARENT || !_bVisibilityWasForced)
        return;
    _currentVisibility = Visibility::INVISIBLE;
    _bVisibilityWasForced = false;
    ShowVisibilityIcon();
    CoversVisibilityOnAll(_currentVisibility);
}

void ItemManager::SetPlayColors(const Vector4& normal)
{
    if (!playButton)
        return;
    playButton->SetColors(PlayButtonColors(normal, orangeToggle));
}

void ItemManager::PlayAnimations()
{
    _bAnimationsPlaying = !_bAnimationsPlaying;
    if (playButtonImage)
        playButtonImage->sprite = _bAnimationsPlaying ? pauseSprite : playSprite;
    // The highlight is set for playing and paused alike; StopAnimations puts the gray colours
    // back.
    SetPlayColors(orangeToggle);
    ForEachItemInfo(itemDictionary, [this](Item_Info& info) { info.PlayAnimations(_bAnimationsPlaying); });
}

ItemSaveDictionary ItemManager::BuildSaveDictionary() const
{
    ItemSaveDictionary table;
    for (const ItemDictionary::Entry& entry : itemDictionary) {
        GameObject* object = entry.item.get();
        const Item_Info* info = object ? object->GetComponent<Item_Info>() : nullptr;
        // One broken item stops the whole save. Leaving it out instead would silently drop its
        // record from the stored layout.
        if (!info)
            throw std::logic_error("placed item " + entry.key + " has no equipment component");
        // Logo and text objects belong to print mode, so they are not written to the layout
        // record.
        if (info->itemType == ::ItemType::LOGO_VESK || info->itemType == ::ItemType::TEXTO_3D)
            continue;
        table.Add(info->ItemGUID(), ItemRecord(*object, *info));
    }
    // What could not be shown stays stored as it was.
    for (const ItemSaveDictionary::Entry& entry : _unspawnedRecords)
        if (!table.Contains(entry.key))
            table.Add(entry.key, entry.value);
    return table;
}

void ItemManager::SaveItems()
{
    GeneralManager* manager = Manager();
    // A failure while building the table or while storing it ends in the same message, and the
    // saving notice below is started only after success.
    try {
        if (!manager)
            throw std::runtime_error("the editor has no scene manager");
        manager->SaveItems(BuildSaveDictionary());
    } catch (const std::exception& e) {
        Log::Error(std::string("The items were not saved: ") + e.what());
        Managers* hub = Managers::instance.get();
        if (hub && hub->messages)
            hub->messages->PopupInfo(hub->messages->GetMessage(kMessageItemsNotSaved));
        return;
    }
    StartCoroutine(SaveMessage());
}

Routine ItemManager::SaveMessage()
{
    if (savingText)
        savingText->SetActive(true);
    co_await WaitForSeconds(kSaveNoticeSeconds);
    // The reference is tested again because the text may have been destroyed during the wait.
    if (savingText)
        savingText->SetActive(false);
}

// ---------------------------------------------------------------------------
// Print mode
// ---------------------------------------------------------------------------

Print3DManager* ItemManager::PrintManager() const
{
    // The manager set in the scene comes first and the singleton is the fallback; both can be
    // null, so callers test the result.
    return print3DManager ? print3DManager.get() : Print3DManager::Instance();
}

// Print mode's logo and text toggles go with the item panel's controls.
void ItemManager::SetPrintOnlyTogglesInteractable(bool on, bool refresh)
{
    // Outside print mode this does nothing, so the item panel code can call it without asking for
    // the mode.
    if (!_bPrint3D)
        return;
    Print3DManager* print = PrintManager();
    if (!print)
        return;
    for (Toggle* toggle : {print->logoVeskToggle.get(), print->text3DToggle.get()}) {
        if (!toggle)
            continue;
        toggle->SetInteractable(on);
        GameObject* go = toggle->gameObject();
        if (refresh && go->activeSelf()) {
            go->SetActive(false);
            go->SetActive(true);
        }
    }
}

void ItemManager::SetPrintLocks(bool locked)
{
    for (const Ref<Button>* button : {&exitButton, &settingsButton, &saveButton, &visibilityButton, &stopButton,
                                      &playButton})
        SetButtonInteractable(*button, !locked);
    if (mapToggle)
        mapToggle->SetInteractable(!locked);
}

void ItemManager::Print3DModeButton(bool on)
{
    // A repeated call has to stop here. Switching on twice would clear the side table while
    // itemDictionary is already empty, and the placed items would be lost from both.
    if (on == _bPrint3D)
        return;
    // Nothing picked stays hidden and no ghost crosses the switch.
    CancelGhost();
    Print3DManager* print = PrintManager();
    if (on) {
        _bPrint3D = true;
        // Stopping the animations and changing the covers reach the items through itemDictionary,
        // so both have to happen before it is emptied below.
        StopAnimations();
        // Brings the covers to VISIBLE by stepping through the cycle, twice from TRANSPARENT and
        // once from INVISIBLE. ItemVisibility does not divert the INVISIBLE step here, because
        // CancelGhost has left MOVE without a picked item.
        if (_currentVisibility == Visibility::TRANSPARENT) {
            ItemVisibility();
            ItemVisibility();
        } else if (_currentVisibility == Visibility::INVISIBLE) {
            ItemVisibility();
        }
        SetPrintLocks(true);

        _temp3DPrintDict.Clear();
        _print3DEntryLayers.clear();
        std::vector<GameObject*> buildings;
        const int parked = Layers::NameToLayer("Default");
        for (const ItemDictionary::Entry& entry : itemDictionary) {
            GameObject* item = entry.item.get();
            if (!item)
                continue;
            _temp3DPrintDict.Add(entry.key, item);
            // Walks the whole hierarchy with its own stack and notes the layer of each object,
            // since the parts of one item may be on different layers. This must come before
            // SetLayerRecursively overwrites them.
            std::vector<Transform*> pending{item->transform()};
            while (!pending.empty()) {
                Transform* t = pending.back();
                pending.pop_back();
                _print3DEntryLayers.emplace_back(Ref<GameObject>(t->gameObject()), t->gameObject()->layer);
                for (int i = 0; i < t->childCount(); ++i)
                    pending.push_back(t->GetChild(i));
            }
            Print3DManager::SetLayerRecursively(item, parked);
            // Only building shells, crane halls and carts are handed to the print manager as
            // buildings; the other items are just parked.
            if (const Item_Info* info = item->GetComponent<Item_Info>())
                switch (info->itemType) {
                case ::ItemType::EDIFICIO:
                case ::ItemType::GRUA_BI_APOYADA:
                case ::ItemType::GRUA_COLGADA:
                case ::ItemType::GRUA_MONOVIGA:
                case ::ItemType::CART: buildings.push_back(item); break;
                default: break;
                }
        }
        // From here on the table holds only what is placed during print mode, while the layout's
        // items wait in _temp3DPrintDict.
        itemDictionary.Clear();
        if (print)
            print->Initialize(buildings);
        return;
    }

    _bPrint3D = false;
    SetPrintLocks(false);
    // The parked items are added to whatever the table holds now, skipping destroyed items and
    // keys that are already present.
    for (const ItemDictionary::Entry& entry : _temp3DPrintDict)
        if (GameObject* item = entry.item.get(); item && !itemDictionary.ContainsKey(entry.key))
            itemDictionary.Add(entry.key, item);
    // Each object gets its own old layer back. One that was destroyed in the meantime gives a null
    // reference and is passed over.
    for (const auto& [object, layer] : _print3DEntryLayers)
        if (GameObject* go = object.get())
            go->layer = layer;
    _print3DEntryLayers.clear();
    _temp3DPrintDict.Clear();
    // The print manager closes last, when the table, the layers and the mode flag are back in
    // their editor state.
    if (print)
        print->Close();
}

void ItemManager::ClosePrint3DPanel()
{
    // Going through the toggle keeps its look in step with the mode and leaves the work to its
    // handler. Without a toggle the handler is called directly.
    if (print3DToggle)
        print3DToggle->SetIsOn(false);
    else
        Print3DModeButton(false);
}
