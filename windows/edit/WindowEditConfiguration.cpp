/*
 * Fills and empties the edit tab's list as the window is shown and hidden. Enabling passes from
 * OnEnable through the session refresh to RefreshSessionAnswer, which fills the list directly or
 * once the synchronisation is done. InitializeWindow has to run first, since both hooks return
 * early until isReady is set.
 */
#include "windows/edit/WindowEditConfiguration.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "services/hub/Managers.h"
#include "services/session/CheckSession.h"
#include "services/session/UpdateLocalDatabase.h"
#include "windows/edit/TicketContent.h"

void WindowEditConfiguration::InitializeWindow()
{
    managers = Managers::instance;
    if (managers) {
        cachedLoader = managers->loader;
        cachedCheckSession = managers->checkSession;
        cachedUpdateLocalDatabase = managers->updateLocalDatabase;
    }
    // Hidden before isReady is set, so an OnDisable caused by this call returns at its first
    // check.
    gameObject()->SetActive(false);
    isReady = true;
}

void WindowEditConfiguration::OnEnable()
{
    if (!isReady)
        return;
    if (!ticketContentReference) {
        Log::Warning("WindowEditConfiguration no asignado ticketContentReference");
        return;
    }
    BeginTransaction();
    // With no session service to answer, the refusal is delivered by hand, which also ends the
    // transaction begun above.
    if (!cachedCheckSession) {
        RefreshSessionAnswer(false);
        return;
    }
    Ref<WindowEditConfiguration> self(this);
    cachedCheckSession->ManagementRefreshSession([self](bool confirmed) {
        if (self)
            self->RefreshSessionAnswer(confirmed);
    });
}

void WindowEditConfiguration::RefreshSessionAnswer(bool confirmed)
{
    EndTransaction();
    // An answer that arrives after the tab was hidden fills nothing.
    if (!ticketContentReference || !isActiveAndEnabled())
        return;
    if (confirmed && cachedUpdateLocalDatabase) {
        Ref<TicketContent> content = ticketContentReference;
        Ref<WindowEditConfiguration> self(this);
        // The window is tested again when the synchronisation ends: if it was hidden meanwhile,
        // OnDisable has already emptied the list.
        cachedUpdateLocalDatabase->Syncronize([content, self] {
            if (content && self && self->isActiveAndEnabled())
                content->PopulateTicketContent();
        });
        return;
    }
    ticketContentReference->PopulateTicketContent();
}

void WindowEditConfiguration::OnDisable()
{
    if (!isReady)
        return;
    if (!ticketContentReference) {
        Log::Warning("WindowEditConfiguration no asignado ticketContentReference");
        return;
    }
    ticketContentReference->ClearTicketContent();
}
