/*
 * Turns the create dialog's answer into a stored configuration and opens it in the editor.
 * AddTicket hands the dialog a callback, which keeps the answered record in newConfiguracion and
 * starts the action wait. After the wait, StoreNewConfiguration writes the record and its project
 * link in one savepoint, and only a true result leads to the scene load. The callback given to
 * that load rebuilds the list through the parent window.
 */
#include "windows/edit/TicketAdd.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "services/database/DatabaseManager.h"
#include "services/hub/Managers.h"
#include "services/hub/SceneNames.h"
#include "services/loader/LoaderManager.h"
#include "services/messages/MessageManager.h"
#include "services/session/SessionManager.h"
#include "windows/dialogs/WindowCreateConfiguration.h"
#include "windows/edit/TicketContent.h"
#include "windows/edit/WindowEditConfiguration.h"

#include <exception>

// True promises only the hub; the services copied from it may be null and are tested where they
// are used.
bool TicketAdd::TakeServices()
{
    if (!cachedManagers)
        cachedManagers = Managers::instance;
    if (!cachedManagers)
        return false;
    cachedLoader = cachedManagers->loader;
    cachedDatabase = cachedManagers->database;
    cachedSession = cachedManagers->sessionManager;
    cachedMessages = cachedManagers->messages;
    return true;
}

void TicketAdd::AddTicket()
{
    if (!windowCreateConfigurationReference) {
        Log::Warning("TicketAdd no se ha asignado windowCreateConfigurationReference");
        return;
    }
    Ref<TicketAdd> self(this);
    windowCreateConfigurationReference->SetCreateConfigurationConfirmationAction(
        [self](const std::shared_ptr<Configuracion>& record) {
            // A null record means there is nothing to create, and an empty self means this
            // component went away while the dialog was open.
            if (!record || !self)
                return;
            TicketAdd* add = self.get();
            add->newConfiguracion = record;
            add->StartActionWait([add] {
                // The store call must stay first in this condition: it runs TakeServices, which
                // fills cachedLoader and cachedManagers. Tested earlier, they would still be empty
                // on the first add.
                if (!add->StoreNewConfiguration() || !add->cachedLoader || !add->cachedManagers
                    || !add->cachedManagers->sceneNames)
                    return;
                // The load finishes later, so its callback tests a Ref in case this component no
                // longer exists.
                Ref<TicketAdd> adding(add);
                add->cachedLoader->LoadScene(add->cachedManagers->sceneNames->editorSceneName, [adding] {
                    if (adding)
                        adding->ListStoredConfigurations();
                });
            });
        });
}

bool TicketAdd::StoreNewConfiguration()
{
    if (!newConfiguracion || !TakeServices() || !cachedDatabase || !cachedDatabase->dataservice)
        return false;
    DataService& data = *cachedDatabase->dataservice;
    Configuracion& record = *newConfiguracion;
    try {
        data.SaveTransactionPoint();
        // The uuid and both derived names are set before the record is created, so they are part
        // of what is stored.
        record.uuid = cachedDatabase->GenerateNewUUID();
        record.SetNombre_Escena();
        record.SetNombre_Imagen();
        data.CreateConfiguracion(record);
        Configuracion_Proyecto link;
        // Read only after CreateConfiguracion, so the link carries the record's local_id as it
        // stands after creation. Without a current project the link gets -1.
        link.local_id = record.local_id;
        link.proyecto_id = cachedSession && cachedSession->currentProject ? cachedSession->currentProject->id : -1;
        data.CreateConfiguracion_Proyecto(link);
        data.ReleaseTransactionPoint();
        // Current only once stored: a failed release opens nothing.
        if (cachedSession)
            cachedSession->CurrentConfiguracion(record);
        return true;
    } catch (const std::exception& e) {
        Log::Warning(std::string("TicketAdd: ") + e.what());
        data.RollbackTransactionPoint();
        if (cachedMessages)
            cachedMessages->PopupInfo(cachedMessages->GetMessage(512));
        return false;
    }
}

void TicketAdd::ListStoredConfigurations()
{
    WindowEditConfiguration* window = gameObject()->GetComponentInParent<WindowEditConfiguration>();
    TicketContent* content = window ? window->ticketContentReference.get() : nullptr;
    if (!content)
        return;
    // Populating only appends rows, so the old ones are cleared first; otherwise each
    // configuration would be listed twice.
    content->ClearTicketContent();
    content->PopulateTicketContent();
}
