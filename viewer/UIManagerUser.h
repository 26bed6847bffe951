#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class GameObject;
class Toggle;

// The UI side of the viewer's AR toggle: shows the AR button when the scene
// opens; the controls it hides in AR mode are held here for that mode.
class UIManagerUser : public Behaviour {
public:
    Ref<GameObject> arButton;
    Ref<Toggle> infoToggle;
    Ref<GameObject> viewpointButton;
    Ref<Toggle> measurementToggle;

protected:
    void Awake() override;
};
