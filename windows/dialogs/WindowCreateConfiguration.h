#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "services/widgets/SendConfigurationEvent.h"

#include <memory>

class Managers;

// The dialog that asks the name and description of a new configuration.
class WindowCreateConfiguration : public Behaviour {
public:
    Ref<Managers> cachedManagers;
    // The one-shot answer; made by InitializeWindow.
    std::shared_ptr<SendConfigurationEvent> createConfirmationEvent;

    // Start-up: makes the answer event, takes the hub, hides the dialog.
    void InitializeWindow();
};
