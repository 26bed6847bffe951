#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class GameObject;
class Toggle;

// The UI side of the viewer's AR toggle: shows the AR button when the scene
// opens and hides the info toggle, the camera switch and the measure toggle
// while AR mode is on. Where AR is not supported (or its check has not
// finished) it turns the toggle back off, which notifies its listeners again.
class UIManagerUser : public Behaviour {
public:
    Ref<GameObject> arButton;
    Ref<Toggle> infoToggle;
    Ref<GameObject> viewpointButton;
    Ref<Toggle> measurementToggle;

    void ARMode(bool on);

protected:
    void Awake() override;
};
