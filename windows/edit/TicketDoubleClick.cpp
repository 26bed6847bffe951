/*
 * Detects a double click by polling the mouse after a first click. The click handler starts one
 * Detect routine, and isDetectingDoubleClick keeps further clicks from starting a second while it
 * runs.
 */
#include "windows/edit/TicketDoubleClick.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "windows/edit/TicketActions.h"

void TicketDoubleClick::OnPointerClick(PointerEventData&)
{
    TicketDoubleClickDetection();
}

void TicketDoubleClick::TicketDoubleClickDetection()
{
    if (isDetectingDoubleClick || !isActiveAndEnabled())
        return;
    isDetectingDoubleClick = true;
    StartCoroutine(Detect());
}

Routine TicketDoubleClick::Detect()
{
    float timer = 0.0f;
    // Polling begins in a later frame, so the press behind the first click is not counted as the
    // second.
    co_await EndOfFrame();
    while (timer < mouseDoubleClickDetectionTime) {
        co_await NextFrame();
        // Time is added before the press is tested: with frames of 0.1 s, the fourth, at 0.4 s, is
        // still checked.
        timer += Time::deltaTime();
        if (Input::GetMouseButtonDown(MOUSE_LEFT_BUTTON)) {
            if (ticketActionsReference)
                ticketActionsReference->EditTicketInformation();
            else
                Log::Warning("TicketDoubleClick no asignado ticketActionsReference");
            break;
        }
    }
    isDetectingDoubleClick = false;
}

void TicketDoubleClick::OnDisable()
{
    // Hiding the row stops the routine; the next click starts afresh.
    isDetectingDoubleClick = false;
}
