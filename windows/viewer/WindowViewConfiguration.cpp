/*
 * Shows and hides the viewer's configuration list and handles leaving it. The two Enable methods
 * activate the window, then have the ticket viewer fill the list, while OnDisable empties it
 * again. Exit runs in two steps, a popup and then ExitAnswer, which needs the login reference set.
 */
#include "windows/viewer/WindowViewConfiguration.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "services/hub/Managers.h"
#include "services/messages/MessageManager.h"
#include "services/session/SessionManager.h"
#include "windows/viewer/TicketContentViewer.h"

void WindowViewConfiguration::InitializeWindow()
{
    cachedManagers = Managers::instance;
    gameObject()->SetActive(false);
    // Set last, so an OnDisable raised by the hiding above returns early instead of warning or
    // clearing.
    isReady = true;
}

void WindowViewConfiguration::EnableWindowAndSyncronize()
{
    gameObject()->SetActive(true);
    // With no reference the window still shows, but nothing fills it; OnEnable logs that case.
    if (ticketContentViewerReference)
        ticketContentViewerReference->PopulateSyncronized();
}

void WindowViewConfiguration::EnableWindowAndNotSyncronize()
{
    gameObject()->SetActive(true);
    if (ticketContentViewerReference)
        ticketContentViewerReference->PopulateNotSyncronized();
}

void WindowViewConfiguration::OnEnable()
{
    if (isReady && !ticketContentViewerReference)
        Log::Warning("WindowViewConfiguration no asignado ticketContentViewerReference");
}

void WindowViewConfiguration::OnDisable()
{
    if (!isReady)
        return;
    if (!ticketContentViewerReference) {
        Log::Warning("WindowViewConfiguration no asignado ticketContentViewerReference");
        return;
    }
    ticketContentViewerReference->ClearTicketContent();
}

void WindowViewConfiguration::ExitButton()
{
    // Looks the hub up again in case it was still null when InitializeWindow cached it.
    if (!cachedManagers)
        cachedManagers = Managers::instance;
    MessageManager* messages = cachedManagers ? cachedManagers->messages.get() : nullptr;
    if (!messages)
        return;
    Ref<WindowViewConfiguration> self(this);
    messages->Popup([self](bool yes) {
        // The answer comes through a callback, so self is tested before use.
        if (self)
            self->ExitAnswer(yes);
    }, messages->GetMessage(2));
}

void WindowViewConfiguration::ExitAnswer(bool yes)
{
    if (!yes)
        return;
    // Checked before any change: if unset, a Yes leaves the window shown and the session open.
    if (!windowLoginViewerReference) {
        Log::Warning("WindowViewConfiguration no asignado windowLoginViewerReference");
        return;
    }
    gameObject()->SetActive(false);
    if (cachedManagers && cachedManagers->sessionManager)
        cachedManagers->sessionManager->LogoutSession();
}
