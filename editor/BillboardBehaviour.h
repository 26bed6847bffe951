#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class CameraEditor;

// Turns its object to face the active editor camera, every frame.
class BillboardBehaviour : public Behaviour {
public:
    Ref<CameraEditor> cameraEditor;

protected:
    void Awake() override;
    void Update() override;
};
