#pragma once

#include "services/hub/Singleton.h"

// The scene's handle on the XR subsystems (the camera and the image tracker).
class ARManager : public Singleton<ARManager> {
public:
    // Initialises the XR loader synchronously, then starts its subsystems.
    void StartXR();
    // Stops the subsystems when the loader's initialisation is complete.
    void StopXR();
};
