/*
 * Handles the press on a list row by passing the configuration of the Ticket on the same object to
 * the session and then requesting the scene change.
 */
#include "windows/viewer/TicketActionsViewer.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "services/hub/Managers.h"
#include "services/hub/SceneNames.h"
#include "services/loader/LoaderManager.h"
#include "services/session/SessionManager.h"
#include "windows/edit/Ticket.h"

void TicketActionsViewer::ViewTicketButton()
{
    Ref<EventSystem> events = EventSystem::current();
    if (events)
        events->SetEnabled(false);
    if (!cachedManagers)
        cachedManagers = Managers::instance;
    Ticket* ticket = gameObject()->GetComponent<Ticket>();
    if (!cachedManagers || !ticket || !ticket->TicketConfiguration())
        return;
    // The session gets the configuration before the load starts, so the next scene already finds
    // it as the current one.
    if (cachedManagers->sessionManager)
        cachedManagers->sessionManager->CurrentConfiguracion(*ticket->TicketConfiguration());
    if (cachedManagers->loader && cachedManagers->sceneNames)
        cachedManagers->loader->LoadScene(cachedManagers->sceneNames->userSceneName, [events] {
            if (events)
                events->SetEnabled(true);
        });
}
