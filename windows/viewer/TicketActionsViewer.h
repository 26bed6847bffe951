#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class Managers;

// The View button of one row of the viewer list.
class TicketActionsViewer : public Behaviour {
public:
    Ref<Managers> cachedManagers;

    // Switches the UI input off at once (a second press is not taken), makes
    // the row's configuration the current one and loads the viewer scene.
    // When the scene cannot be opened the input comes back on.
    void ViewTicketButton();
};
