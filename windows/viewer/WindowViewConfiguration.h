#pragma once

#include "engine/scene/Ref.h"
#include "services/session/ViewConfigurationWindowBase.h"

class Managers;

// The viewer edition's list of the user's configurations.
class WindowViewConfiguration : public ViewConfigurationWindowBase {
public:
    Ref<Managers> cachedManagers;
    bool isReady = false;

    // Start-up: takes the hub, hides the window, sets isReady.
    void InitializeWindow();

    // The gate's entries after an online login and otherwise: both show the window.
    void EnableWindowAndSyncronize() override;
    void EnableWindowAndNotSyncronize() override;
};
