#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class TooltipManager;

// Prepares the tooltip when it is created (with executeScript set): shows
// the tooltip's object and runs TooltipManager::InitializeWindow, which
// hides it again. Without a tooltip it logs
// "WindowCanvas no asignado tooltipManagerReference" and the tooltip stays
// unprepared.
class TooltipCanvas : public Behaviour {
public:
    bool executeScript = true;
    Ref<TooltipManager> tooltipManagerReference;

protected:
    void Awake() override;
};
