#pragma once

#include "engine/core/OneShotEvent.h"
#include "engine/scene/Ref.h"
#include "services/records/Configuracion.h"
#include "windows/common/TransactionBehaviour.h"

#include <memory>
#include <string>

class DatabaseManager;
class LoaderManager;
class Managers;
class MessageManager;
class SessionManager;
class Ticket;
class TicketContent;
class WindowConfigurationInfo;

// The buttons of one row of the edit tab: view, edit, duplicate, delete and
// edit information. Each group of writes runs in one savepoint: a failure
// rolls the whole transaction back, shows the action's message and leaves
// the list, the record in memory and the database as they were.
class TicketActions : public TransactionBehaviour {
public:
    Ref<TicketContent> ticketContentReference;
    Ref<WindowConfigurationInfo> windowConfigurationInfoReference;
    Ref<Ticket> ticketReference; // the row's own Ticket, taken when created
    Ref<Managers> managers;
    Ref<SessionManager> cachedSession;
    Ref<DatabaseManager> cachedDatabase;
    Ref<MessageManager> cachedMessages;
    Ref<LoaderManager> cachedLoader;
    // The queued row work, run once by the action wait.
    OneShotEvent<> actionEvent;

    // Opens the row's configuration in the viewer (after the viewing notice).
    void ViewTicketButton();
    // Opens the row's configuration in the editor.
    void EditTicketButton();
    // Stores a copy named "Copy (N) - name" linked to the current project
    // and adds its row (message 508 on failure).
    void DuplicateTicketButton();
    // Asks message 3; Yes deletes the configuration and its links and
    // removes the row (message 509 on failure).
    void DeleteTicketButton();
    // Opens the information dialog on the row's record and stores its answer
    // (message 510 on failure).
    void EditTicketInformation();

    // The queued works (public for the action wait's callers and tests).
    void Duplicating();
    void Deleting();

protected:
    void Awake() override;

private:
    bool TakeServices();
    void RunQueued();
    void StoreInformation(const std::shared_ptr<Configuracion>& record, const std::string& oldName,
                          const std::string& oldDescription);
};
