#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventInterfaces.h"

class LocalizedText;
class TooltipManager;

// Makes a control a tooltip source: while the pointer is over it, the hub's
// tooltip shows the text last looked up by its localized label
// (localizedTextReference's tooltipText). Leaving the control, or the
// control being switched off, destroyed or deactivated while focused, hides
// the tooltip again.
class TooltipItem : public Behaviour, public IPointerEnterHandler, public IPointerExitHandler {
public:
    // The hub's tooltip, taken when the source is created.
    Ref<TooltipManager> cachedTooltipManager;
    Ref<LocalizedText> localizedTextReference;
    bool isFocused = false;

    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;

protected:
    void Awake() override;
    void OnDisable() override;
};
