#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class ZoneFolderContent;

// The zone folder panel: showing it fills the list, hiding it empties it,
// both only once InitializeWindow has run (so start-up fills nothing).
class WindowZoneFolder : public Behaviour {
public:
    Ref<ZoneFolderContent> zoneFolderContentReference;
    bool isReady = false;

    // Start-up: hides the panel, then sets isReady.
    void InitializeWindow();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
