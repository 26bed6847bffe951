#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class ClientFolderContent;

// The client folder panel (projects of the current zone): showing it fills the list, hiding it empties it,
// both only once InitializeWindow has run (so start-up fills nothing).
class WindowClientFolder : public Behaviour {
public:
    Ref<ClientFolderContent> clientFolderContentReference;
    bool isReady = false;

    // Start-up: hides the panel, then sets isReady.
    void InitializeWindow();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
