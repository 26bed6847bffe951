/*
 * A single hook at waking brings the tooltip into its starting state: InitializeWindow measures it
 * while active, then switches it off.
 */
#include "services/tooltip/TooltipCanvas.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "services/tooltip/TooltipManager.h"

void TooltipCanvas::Awake()
{
    if (!executeScript)
        return;
    if (!tooltipManagerReference) {
        Log::Warning("WindowCanvas no asignado tooltipManagerReference");
        return;
    }
    tooltipManagerReference->gameObject()->SetActive(true);
    tooltipManagerReference->InitializeWindow();
}
