#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "engine/ui/EventInterfaces.h"

class TicketActions;

// Opens a row's information dialog on a double click: a click starts a
// detection window; a left press within it opens the dialog once.
class TicketDoubleClick : public Behaviour, public IPointerClickHandler {
public:
    float mouseDoubleClickDetectionTime = 0.35f; // seconds
    Ref<TicketActions> ticketActionsReference;
    bool isDetectingDoubleClick = false;
    static constexpr int MOUSE_LEFT_BUTTON = 0;

    void OnPointerClick(PointerEventData& data) override;
    void TicketDoubleClickDetection();

protected:
    void OnDisable() override;

private:
    Routine Detect();
};
