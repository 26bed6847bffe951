#pragma once

#include "engine/scene/Behaviour.h"

// Makes the Camera on its object the AR session's camera while enabled:
// every frame it takes the session's camera pose, shows the newest camera
// frame through the CameraBackground on the same object, and sets the
// field of view that the background's cover fit calls for.
class ARCameraManager : public Behaviour {
protected:
    void LateUpdate() override;
};
