#pragma once

#include "engine/scene/Ref.h"

#include <string>

class LoaderManager;

// One raise of the shared waiting panel, lowered exactly once: by Release,
// or when the hold is destroyed without it. Routines keep their hold as a
// local, so a routine stopped early (its window hidden or destroyed, the
// scene unloaded) still lowers the panel it raised.
class WaitingPanelHold {
public:
    // Raises the panel of `loader` (nothing happens without one) for `name`.
    WaitingPanelHold(LoaderManager* loader, std::string name);
    ~WaitingPanelHold();
    WaitingPanelHold(const WaitingPanelHold&) = delete;
    WaitingPanelHold& operator=(const WaitingPanelHold&) = delete;

    // Lowers the panel now; later calls and the destructor do nothing.
    void Release();
    bool held() const { return _held; }

private:
    Ref<LoaderManager> _loader;
    std::string _name;
    bool _held = false;
};
