#pragma once

#include "engine/scene/Behaviour.h"

// What the session gate needs of the viewer edition's configuration list.
class ViewConfigurationWindowBase : public Behaviour {
public:
    // Shows the list and fills it from the server (after an online login).
    virtual void EnableWindowAndSyncronize() = 0;
    // Shows the list filled from the local database.
    virtual void EnableWindowAndNotSyncronize() = 0;
};
