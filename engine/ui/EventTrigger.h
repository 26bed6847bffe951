#pragma once

#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIEvent.h"

// Forwards the pointer events of its object to events a scene binds
// (hover effects of a control that has no handler of its own).
class EventTrigger : public UIBehaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
public:
    UIEvent<const PointerEventData&> onPointerEnter;
    UIEvent<const PointerEventData&> onPointerExit;
    UIEvent<const PointerEventData&> onPointerDown;
    UIEvent<const PointerEventData&> onPointerUp;
    UIEvent<const PointerEventData&> onPointerClick;

    void OnPointerEnter(PointerEventData& d) override { onPointerEnter.Invoke(d); }
    void OnPointerExit(PointerEventData& d) override { onPointerExit.Invoke(d); }
    void OnPointerDown(PointerEventData& d) override { onPointerDown.Invoke(d); }
    void OnPointerUp(PointerEventData& d) override { onPointerUp.Invoke(d); }
    void OnPointerClick(PointerEventData& d) override { onPointerClick.Invoke(d); }
};
