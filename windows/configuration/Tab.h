#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class GameObject;
class Text;
class Toggle;

// One tab of the tab bar, on its toggle: the toggle's state shows or hides
// the tab's panel and styles its caption (bold and tighter when on).
class Tab : public Behaviour {
public:
    Ref<GameObject> panel;
    Ref<Text> texto;
    Ref<Toggle> toggle; // its own object's when unset

    // Bound to the toggle's change event.
    void OnValueChange(bool on);

protected:
    // When created, the panel is shown exactly when the toggle is on.
    void Awake() override;
};
