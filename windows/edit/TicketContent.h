#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "services/records/Configuracion.h"

#include <memory>

class DatabaseManager;
class GameObject;
class Managers;
class MessageManager;
class Scrollbar;
class SessionManager;
class Ticket;

// The edit tab's list of local configurations; the parent of its rows.
class TicketContent : public Behaviour {
public:
    // Delay before the scrollbar is moved after a row was added or removed
    // (the layout has settled by then).
    static constexpr float kScrollDelay = 0.05f;

    Ref<Scrollbar> scrollBarReference;
    Ref<GameObject> ticketTemplateReference;
    Ref<Managers> managers;
    Ref<DatabaseManager> cachedDatabase;
    Ref<SessionManager> cachedSession;
    Ref<MessageManager> cachedMessages;
    bool isReady = false; // services taken

    // Adds one row per configuration of the current project, by name (the
    // list is not emptied first). A failed read is logged and shows message 513.
    void PopulateTicketContent();
    // Destroys every row of the list.
    void ClearTicketContent();
    // Adds a row for `record` at the end and scrolls to the end shortly after.
    Ticket* DuplicateTicket(std::shared_ptr<Configuracion> record);
    // Destroys the row and puts the scrollbar back where it was shortly after.
    void DeleteTicket(GameObject* row);

private:
    void TakeServices();
    Ticket* NewRow(std::shared_ptr<Configuracion> record);
    Routine ScrollLater(float value);
};
