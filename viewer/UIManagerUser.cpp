/*
 * Shows the AR button on waking and, while AR runs, hides the controls that do not apply to it.
 */
#include "viewer/UIManagerUser.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Toggle.h"
#include "viewer/GeneralManagerUser.h"

void UIManagerUser::Awake()
{
    if (arButton)
        arButton->SetActive(true);
}

void UIManagerUser::ARMode(bool on)
{
    GeneralManagerUser* manager = GeneralManagerUser::Instance();
    if (!manager || !manager->bARSupported) {
        // Notifies again: the scene manager shows the notice for the switch off too.
        if (Toggle* toggle = arButton ? arButton->GetComponent<Toggle>() : nullptr)
            toggle->SetIsOn(false);
        // The other controls stay as they are, because the mode was never entered.
        return;
    }
    // An unset reference becomes a null entry, which the loop skips.
    for (GameObject* control : {infoToggle ? infoToggle->gameObject() : nullptr, viewpointButton.get(),
                                measurementToggle ? measurementToggle->gameObject() : nullptr})
        if (control)
            control->SetActive(!on);
}
