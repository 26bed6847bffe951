#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "services/widgets/SendConfigurationEvent.h"

#include <memory>

class Managers;

// The dialog that edits the name and description of a stored configuration.
class WindowConfigurationInfo : public Behaviour {
public:
    Ref<Managers> cachedManagers;
    // The one-shot answer; made by InitializeWindow.
    std::shared_ptr<SendConfigurationEvent> configurationInfoConfirmationEvent;

    // Start-up: makes the answer event, takes the hub, hides the dialog.
    void InitializeWindow();
};
