#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class GameObject;

// Shows the touch instructions of the info panel (and hides the desktop
// ones) each time the panel is shown.
class SwitchInstructionsViewer : public Behaviour {
public:
    Ref<GameObject> infoPanelPC;
    Ref<GameObject> infoPanelMobile;

protected:
    void OnEnable() override;
};
