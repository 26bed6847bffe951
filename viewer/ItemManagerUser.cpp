/*
 * Fills the item table from the stored records and then passes the state of the keys and buttons
 * on to the items in it. InitializeItemDictionary has to run before SpawnLoadedItems, which adds
 * to whatever the table holds. Visibility and animation each keep one state here that is changed
 * first and then sent to the button and the items alike. Measuring is a small state machine of the
 * mode, the lock and two pins: while unlocked, a double tap sets the first pin, and while locked,
 * the second.
 */
#include "viewer/ItemManagerUser.h"

#include "editor/PinDistance.h"
#include "editor/PlayButtonColors.h"
#include "editor/VisibilityCycle.h"
#include "editor/items/ForEachItemInfo.h"
#include "editor/items/Item_Info.h"
#include "editor/items/StoredItemSpawner.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "viewer/CameraViewer.h"

void ItemManagerUser::InitializeItemDictionary() { _itemDictionary.Clear(); }

int ItemManagerUser::SpawnLoadedItems(const SaveData& saveData)
{
    int skipped = 0;
    for (const ItemSaveDictionary::Entry& entry : saveData.itemSaveDictionary) {
        std::string why;
        GameObject* item = StoredItemSpawner::Spawn(entry.value, itemPrefabList, _itemDictionary, why);
        if (!item) {
            Log::Warning("Stored item " + entry.key + " is not shown: " + why + ".");
            ++skipped;
            continue;
        }
        // Added only after the item was built, so a skipped record leaves no entry. The key is the
        // item's own identifier, not the key of the stored table.
        _itemDictionary.Add(*entry.value.ItemGUID(), item);
    }
    return skipped;
}

bool ItemManagerUser::CursorOnUIArea() const
{
    const Vector2 pointer = Input::touchCount() > 0 ? Input::GetTouch(0).position
                                                    : Vector2(Input::mousePosition().x, Input::mousePosition().y);
    return EventSystem::IsPointerOverUI(pointer);
}

void ItemManagerUser::ItemVisibility()
{
    // Advanced first, so that the icon and the covers show the same new state; the covers change
    // even without a button.
    _currentVisibility = NextVisibility(_currentVisibility);
    if (visibilityButton)
        visibilityButton->sprite = VisibilityIcon(_currentVisibility, visibleIcon, transparentIcon, invisibleIcon);
    const Visibility v = _currentVisibility;
    ForEachItemInfo(_itemDictionary, [v](Item_Info& info) { info.CoversVisibility(v); });
}

void ItemManagerUser::SetPlayButtonColors(bool running)
{
    if (playAnimationsButton)
        playAnimationsButton->sprite = running ? pauseSprite : playSprite;
    // The search goes upwards because the image may be a child of the button. Without an image
    // there is no button to colour either.
    Button* button = playAnimationsButton ? playAnimationsButton->gameObject()->GetComponentInParent<Button>() : nullptr;
    if (!button)
        return;
    button->SetColors(PlayButtonColors(running ? orangeToogle : grayToogle, orangeToogle));
}

void ItemManagerUser::PlayAnimations()
{
    // Pausing and stopping differ: this sends the items false through PlayAnimations, while
    // StopAnimations makes a separate call. After either one the flag is false, so the next press
    // plays.
    _bAnimationsPlaying = !_bAnimationsPlaying;
    SetPlayButtonColors(_bAnimationsPlaying);
    const bool play = _bAnimationsPlaying;
    ForEachItemInfo(_itemDictionary, [play](Item_Info& info) { info.PlayAnimations(play); });
}

void ItemManagerUser::StopAnimations()
{
    _bAnimationsPlaying = false;
    SetPlayButtonColors(false);
    ForEachItemInfo(_itemDictionary, [](Item_Info& info) { info.StopAnimations(); });
}

void ItemManagerUser::UpdateAllItems()
{
    ForEachItemInfo(_itemDictionary, [](Item_Info& info) { info.ApplyParameters(); });
}

void ItemManagerUser::ResetLabels()
{
    if (pinDistanceText)
        pinDistanceText->SetText(kZeroMetres);
    if (pinDistanceSimpleText)
        pinDistanceSimpleText->SetText(kZeroMetres);
}

// Takes the member by reference so that it ends up null; the other methods read null as "no pin
// set".
void ItemManagerUser::DropPin(Ref<GameObject>& pin)
{
    if (pin)
        Destroy(pin.get());
    pin = nullptr;
}

// Returns null when no model is set, so callers test the pin before they move it. The copy is
// taken out of any parent before it is placed, and is switched on because the models are inactive.
GameObject* ItemManagerUser::MakePin(const Ref<GameObject>& model, const Vector3& position)
{
    if (!model)
        return nullptr;
    GameObject* pin = Instantiate(model.get());
    pin->transform()->SetParent(nullptr, true);
    pin->transform()->SetPosition(position);
    pin->SetActive(true);
    return pin;
}

void ItemManagerUser::MeasureModeButton(bool on)
{
    // Both directions start without pins. They go before the lock toggle is turned off, so its
    // handler finds no first pin to rebuild.
    DropPin(_currentPin1);
    DropPin(_currentPin2);
    // There is no origin to lock yet; PinStep enables the toggle again with the first pin.
    if (measurePinLockToggle)
        measurePinLockToggle->SetInteractable(false);
    if (!on) {
        // The lock toggle's own handler unlocks.
        if (measurePinLockToggle)
            measurePinLockToggle->SetIsOn(false);
        _currentMode = EditorMode::NONE;
    } else {
        _currentMode = EditorMode::MEASURE;
    }
    ResetLabels();
    if (measurePanel)
        measurePanel->SetActive(_currentMode == EditorMode::MEASURE);
}

// Shows the lock by exchanging the first pin for one of the other model at the same place.
// Unlocking also removes the second pin and sets the labels to zero, since the distance no longer
// has two ends.
void ItemManagerUser::LockOriginPin(bool lock)
{
    _bPinLocked = lock;
    if (lock) {
        if (_currentPin1) {
            // Read before DropPin, which clears the reference.
            const Vector3 at = _currentPin1->transform()->position();
            DropPin(_currentPin1);
            _currentPin1 = MakePin(pinRojo, at);
        }
        return;
    }
    DropPin(_currentPin2);
    // Only a usable toggle brings the unlocked model back; while MeasureModeButton has it
    // disabled, the pin is left as it is.
    if (_currentPin1 && measurePinLockToggle && measurePinLockToggle->IsInteractable()) {
        const Vector3 at = _currentPin1->transform()->position();
        DropPin(_currentPin1);
        _currentPin1 = MakePin(pinVerde, at);
    }
    ResetLabels();
}

void ItemManagerUser::PinStep()
{
    if (Input::touchCount() != 1 || CursorOnUIArea())
        return;
    const Touch touch = Input::GetTouch(0);
    // Exactly two taps count, so a third does not. The touch phase is not tested: a finger held
    // down after the second tap moves the pin with it for as long as the touch reports two taps.
    if (touch.tapCount != 2)
        return;
    Camera* camera = viewerCamera ? viewerCamera->currentActiveCamera.get() : nullptr;
    if (!camera)
        return;
    RaycastHit hit;
    const Ray ray = camera->ScreenPointToRay(Vector3(touch.position.x, touch.position.y, 0.0f));
    // The mask holds only the floor layer, so items standing between the camera and the floor do
    // not stop the ray.
    if (!Physics::Raycast(ray, hit, Physics::INFINITY_DISTANCE, Layers::GetMask({"Floor"})))
        return;
    if (!_bPinLocked) {
        // The first hit makes the pin and enables the lock; later hits only move it.
        if (!_currentPin1) {
            _currentPin1 = MakePin(pinVerde, hit.point);
            if (measurePinLockToggle)
                measurePinLockToggle->SetInteractable(true);
        }
        if (_currentPin1)
            _currentPin1->transform()->SetPosition(hit.point);
        if (pinDistanceText)
            pinDistanceText->SetText(kZeroMetres);
        return;
    }
    // The origin stays fixed while locked; each further double tap moves this second pin and
    // measures again.
    if (!_currentPin2)
        _currentPin2 = MakePin(pinVerde, hit.point);
    if (_currentPin2)
        _currentPin2->transform()->SetPosition(hit.point);
    // Locking is possible with no first pin set, so both ends are tested before the distance is
    // written.
    if (_currentPin1 && _currentPin2 && pinDistanceText) {
        pinDistanceText->SetText(
            PinDistanceText(_currentPin2->transform()->position(), _currentPin1->transform()->position()));
    }
}

void ItemManagerUser::Update() { HandleInput(); }

void ItemManagerUser::HandleInput()
{
    if (Input::GetKeyDown(KeyCode::V))
        ItemVisibility();
    if (Input::GetKeyDown(KeyCode::P))
        PlayAnimations();
    if (Input::GetKeyDown(KeyCode::O))
        StopAnimations();
    // Only flips the toggle; the mode itself is changed in MeasureModeButton.
    if (Input::GetKeyDown(KeyCode::F) && measureModeToggle)
        measureModeToggle->SetIsOn(!measureModeToggle->isOn());
    // Runs after the keys, so it uses the mode as they left it in this frame.
    if (_currentMode == EditorMode::MEASURE)
        PinStep();
}
