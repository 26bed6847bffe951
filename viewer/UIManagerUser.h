#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class GameObject;
class Toggle;

// The UI side of the viewer's AR toggle: shows the AR button when the scene
// opens; the controls it hides in AR mode are held here for that mode.
// Where AR is not supported (or its check has not finished), every switch of
// the toggle shows the unsupported notice and the toggle ends off.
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
