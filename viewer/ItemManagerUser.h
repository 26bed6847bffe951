#pragma once

#include "editor/EditorMode.h"
#include "editor/items/ItemDictionary.h"
#include "editor/items/Visibility.h"
#include "engine/math/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "services/LayoutRecord.h"

#include <memory>
#include <string>
#include <vector>

class CameraViewer;
class GameObject;
class Image;
class Sprite;
class Text;
class Toggle;

// The viewer's item manager: rebuilds the stored items read-only, keeps the
// viewer's item table and cover visibility, plays and stops the animations,
// and measures between two pins set by double taps on the floor. Keys, every
// frame and without any focus test: V visibility, P play or pause, O stop,
// F measuring on or off.
class ItemManagerUser : public Behaviour {
public:
    // ---- set in the scene ----
    std::vector<Ref<GameObject>> itemPrefabList; // by ItemType number
    Ref<Image> visibilityButton;
    std::shared_ptr<Sprite> visibleIcon, transparentIcon, invisibleIcon;
    Ref<Image> playAnimationsButton; // on or under the button whose colours change
    std::shared_ptr<Sprite> playSprite, pauseSprite;
    Vector4 orangeToogle{1.0f, 0.55f, 0.0f, 1.0f};
    Vector4 grayToogle{0.5f, 0.5f, 0.5f, 1.0f};
    Ref<Toggle> measureModeToggle;
    Ref<Toggle> measurePinLockToggle;
    Ref<GameObject> pinVerde, pinRojo; // pin models (inactive templates)
    Ref<Text> pinDistanceText, pinDistanceSimpleText;
    Ref<GameObject> measurePanel;
    Ref<CameraViewer> viewerCamera;

    // A new empty item table.
    void InitializeItemDictionary();
    // One item per stored item record, in table order, at its stored world
    // pose and top-level (child items are not put under their parents). A
    // record that cannot be shown (unknown kind, no model, values the model
    // refuses, ...) is skipped with a log line naming it. Returns the number
    // of records skipped.
    int SpawnLoadedItems(const SaveData& saveData);
    // Whether a UI element of an active canvas lies under the pointer; on a
    // touch screen the pointer is the finger of the one touch down.
    bool CursorOnUIArea() const;

    void ItemVisibility();
    void PlayAnimations();
    void StopAnimations();
    void MeasureModeButton(bool on);
    void LockOriginPin(bool lock);
    void UpdateAllItems();
    // One frame of input (what Update runs): V, P, O, F, then in measuring the pin step.
    void HandleInput();

    ::ItemDictionary& ItemDictionary() { return _itemDictionary; }
    Visibility CurrentVisibility() const { return _currentVisibility; }
    EditorMode currentMode() const { return _currentMode; }
    bool animationsPlaying() const { return _bAnimationsPlaying; }
    bool pinLocked() const { return _bPinLocked; }
    GameObject* currentPin1() const { return _currentPin1.get(); }
    GameObject* currentPin2() const { return _currentPin2.get(); }

protected:
    void Update() override;

private:
    void PinStep();
    GameObject* MakePin(const Ref<GameObject>& model, const Vector3& position);
    void DropPin(Ref<GameObject>& pin);
    void SetPlayButtonColors(bool running);
    void ResetLabels();

    ::ItemDictionary _itemDictionary;
    EditorMode _currentMode = EditorMode::NONE;
    Visibility _currentVisibility = Visibility::VISIBLE;
    bool _bAnimationsPlaying = false;
    Ref<GameObject> _currentPin1, _currentPin2;
    bool _bPinLocked = false;
};
