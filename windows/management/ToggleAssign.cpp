/*
 * Drives one toggle and its picture together; each reference may be unset and is then skipped, and
 * the picture changes before the toggle does.
 */
#include "windows/management/ToggleAssign.h"

#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

void ToggleAssign::SetToggleOn(bool isCheck)
{
    if (toggleImage)
        toggleImage->sprite = isCheck ? checkSprite : lineSprite;
    if (toggle)
        toggle->SetIsOn(true);
}

void ToggleAssign::SetToggleOff()
{
    if (toggle)
        toggle->SetIsOn(false);
}

void ToggleAssign::SetInteractable(bool interactable)
{
    if (toggle)
        toggle->SetInteractable(interactable);
}
