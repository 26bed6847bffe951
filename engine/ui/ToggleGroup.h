#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/UIBehaviour.h"

#include <vector>

class Toggle;

// Makes its toggles exclusive: at most one is on. Toggles join while they
// are active and enabled.
class ToggleGroup : public UIBehaviour {
public:
    bool allowSwitchOff = false;

    ToggleGroup() = default;
    ToggleGroup(const ToggleGroup& other) : UIBehaviour(other), allowSwitchOff(other.allowSwitchOff) {}

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    // Switches every toggle off (notifying each that changes, unless told not to).
    void SetAllTogglesOff(bool notify = true);

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Switches the other toggles off because `toggle` went on.
    void NotifyToggleOn(Toggle* toggle, bool notify = true);

private:
    std::vector<Ref<Toggle>> _toggles;
};
