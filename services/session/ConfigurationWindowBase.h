#pragma once

#include "engine/scene/Behaviour.h"

// What the session gate needs of the editor edition's configuration window.
class ConfigurationWindowBase : public Behaviour {
public:
    // Shows the window with its tab bar (a session already open).
    virtual void EnableWindowTabs() = 0;
    // Shows the window with the zone folders (right after a login).
    virtual void EnableWindowFolders() = 0;
};
