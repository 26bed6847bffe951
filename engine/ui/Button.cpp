/*
 * Both click routes end in Click(), so they share its active and interactable gate.
 */
#include "engine/ui/Button.h"

bool Button::Click()
{
    if (!IsActive() || !IsInteractable())
        return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(PointerEventData& data)
{
    if (data.button == 0)
        Click();
}
