/*
 * Turns pointer events on a control into calls on the one shared tooltip, with isFocused recording
 * that this control has opened it and not yet closed it.
 */
#include "services/tooltip/TooltipItem.h"

#include "services/hub/Managers.h"
#include "services/localization/LocalizedText.h"
#include "services/tooltip/TooltipManager.h"

void TooltipItem::Awake()
{
    if (Managers::instance)
        cachedTooltipManager = Managers::instance->tooltip;
}

void TooltipItem::OnPointerEnter(PointerEventData&)
{
    if (!cachedTooltipManager)
        return;
    cachedTooltipManager->ActivateTooltip(localizedTextReference ? localizedTextReference->tooltipText : std::string());
    isFocused = true;
}

void TooltipItem::OnPointerExit(PointerEventData&)
{
    if (cachedTooltipManager)
        cachedTooltipManager->DeactivateTooltip();
    isFocused = false;
}

void TooltipItem::OnDisable()
{
    // The tooltip is shared, so a control disabled without focus must not hide the text of
    // another.
    if (!isFocused)
        return;
    if (cachedTooltipManager)
        cachedTooltipManager->DeactivateTooltip();
    isFocused = false;
}
