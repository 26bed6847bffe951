#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIEvent.h"

class Graphic;

// An on/off switch. SetIsOn from code notifies onValueChanged exactly as a
// click does, and only when the value changes; SetIsOnWithoutNotify changes
// it quietly. `graphic` (the check mark) is enabled exactly while on.
// In a group, switching one on switches the others off (each notifying); a
// group without allowSwitchOff keeps its last toggle on (clicking it, or
// setting it off, changes nothing).
class Toggle : public Selectable, public IPointerClickHandler {
public:
    Ref<Graphic> graphic;
    UIEvent<bool> onValueChanged;

    Toggle() = default;
    Toggle(const Toggle& other);

    bool isOn() const { return _isOn; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    ToggleGroup* group() const { return _group.get(); }
    // Moves the toggle into `group` (null for none).
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& data) override;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void UpdateGraphic();
    bool _isOn = false;
    Ref<ToggleGroup> _group;
};
