#pragma once

#include "engine/scene/Ref.h"
#include "services/records/Configuracion.h"
#include "windows/common/TransactionBehaviour.h"

#include <memory>

class DatabaseManager;
class LoaderManager;
class Managers;
class MessageManager;
class SessionManager;
class WindowCreateConfiguration;

// The edit tab's Add button: asks the create dialog for a name and
// description, stores the new configuration linked to the current project
// and opens it in the editor. A failed write rolls back, shows message 512
// and stays in the list. When the editor cannot open, the list is read
// again, so that the stored configuration shows among the others.
class TicketAdd : public TransactionBehaviour {
public:
    Ref<WindowCreateConfiguration> windowCreateConfigurationReference;
    Ref<Managers> cachedManagers;
    Ref<LoaderManager> cachedLoader;
    Ref<DatabaseManager> cachedDatabase;
    Ref<SessionManager> cachedSession;
    Ref<MessageManager> cachedMessages;
    // The record the create dialog answered last.
    std::shared_ptr<Configuracion> newConfiguracion;

    void AddTicket();
    // The stored part of the add, run by the action wait; true when stored.
    bool StoreNewConfiguration();

private:
    bool TakeServices();
    void ListStoredConfigurations();
};
