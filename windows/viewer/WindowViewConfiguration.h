#pragma once

#include "engine/scene/Ref.h"
#include "services/session/ViewConfigurationWindowBase.h"

class GameObject;
class Managers;
class TicketContentViewer;

// The viewer edition's list of the user's configurations. Hiding it empties
// the list; Exit asks message 2 and logs out.
class WindowViewConfiguration : public ViewConfigurationWindowBase {
public:
    Ref<GameObject> windowLoginViewerReference;
    Ref<TicketContentViewer> ticketContentViewerReference;
    Ref<Managers> cachedManagers;
    bool isReady = false;

    // Start-up: takes the hub, hides the window, sets isReady.
    void InitializeWindow();

    // Shows the window and fills the list from the server (after an online
    // login and its synchronisation).
    void EnableWindowAndSyncronize() override;
    // Shows the window and fills the list from the device.
    void EnableWindowAndNotSyncronize() override;

    // Asks message 2; Yes hides the window and logs out.
    void ExitButton();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ExitAnswer(bool yes);
};
