/*
 * Swaps the two instruction objects on each enable, skipping a reference that is unset.
 */
#include "viewer/SwitchInstructionsViewer.h"

#include "engine/scene/GameObject.h"

void SwitchInstructionsViewer::OnEnable()
{
    if (infoPanelPC)
        infoPanelPC->SetActive(false);
    if (infoPanelMobile)
        infoPanelMobile->SetActive(true);
}
