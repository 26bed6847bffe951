/*
 * Carries out the buttons of one list row. Viewing and editing make the row's record the session's
 * current configuration and then load a scene. Duplicating and deleting put their work on
 * actionEvent, which the action wait runs through RunQueued, while an information edit is stored
 * when the dialog answers. The database writes share one pattern: open a savepoint, write, release
 * it, and only then change the list or label. An exception on that path is logged, rolled back and
 * reported with a pop-up.
 */
#include "windows/edit/TicketActions.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/text/RichText.h"
#include "services/database/DatabaseManager.h"
#include "services/hub/Managers.h"
#include "services/hub/SceneNames.h"
#include "services/loader/LoaderManager.h"
#include "services/messages/MessageManager.h"
#include "services/online/OnlineManager.h"
#include "services/session/SessionManager.h"
#include "windows/dialogs/WindowConfigurationInfo.h"
#include "windows/edit/Ticket.h"
#include "windows/edit/TicketContent.h"

#include <exception>

namespace {

// Gives -1 when there is no session or no current project. TicketContent reads its list with the
// same fallback, so a copy linked without a project falls under the key that list asks for.
std::int32_t CurrentProjectId(SessionManager* session)
{
    return session && session->currentProject ? session->currentProject->id : -1;
}

} // namespace

void TicketActions::Awake()
{
    ticketReference = gameObject()->GetComponent<Ticket>();
}

// Reads the services from the hub again on every call, while the hub itself is looked up only when
// the reference is empty. True means only that the hub was found: a single service may still be
// null, so callers test the ones they use.
bool TicketActions::TakeServices()
{
    if (!managers)
        managers = Managers::instance;
    if (!managers)
        return false;
    cachedSession = managers->sessionManager;
    cachedDatabase = managers->database;
    cachedMessages = managers->messages;
    cachedLoader = managers->loader;
    return true;
}

void TicketActions::ViewTicketButton()
{
    if (!TakeServices() || !ticketReference || !ticketReference->TicketConfiguration())
        return;
    const Configuracion& record = *ticketReference->TicketConfiguration();
    // The record becomes current before the load is requested, so the choice is already in place
    // when the scene change begins.
    if (cachedSession)
        cachedSession->CurrentConfiguracion(record);
    // The notice takes the user's name and token from the static session, so it is sent even when
    // cachedSession is null.
    if (managers->online)
        managers->online->NotifyClientConnection(SessionManager::session.name, record.nombre,
                                                 SessionManager::session.token);
    if (cachedLoader && managers->sceneNames)
        cachedLoader->LoadScene(managers->sceneNames->userSceneName);
}

void TicketActions::EditTicketButton()
{
    if (!TakeServices() || !ticketReference || !ticketReference->TicketConfiguration())
        return;
    if (cachedSession)
        cachedSession->CurrentConfiguracion(*ticketReference->TicketConfiguration());
    if (cachedLoader && managers->sceneNames)
        cachedLoader->LoadScene(managers->sceneNames->editorSceneName);
}

void TicketActions::RunQueued()
{
    actionEvent.Invoke();
}

void TicketActions::DuplicateTicketButton()
{
    if (!ticketContentReference) {
        Log::Warning("TicketActions no asignado ticketContentReference");
        return;
    }
    // The work is queued before the wait starts, since RunQueued can only run what actionEvent
    // already holds.
    actionEvent.AddListener([this] { Duplicating(); });
    StartActionWait([this] { RunQueued(); });
}

void TicketActions::Duplicating()
{
    // Everything is tested again here because this runs after the wait, not at the moment of the
    // button press.
    if (!TakeServices() || !cachedDatabase || !cachedDatabase->dataservice || !ticketReference
        || !ticketReference->TicketConfiguration())
        return;
    DataService& data = *cachedDatabase->dataservice;
    const Configuracion& source = *ticketReference->TicketConfiguration();
    try {
        // Opening the savepoint is inside the try, so a failure to open it is reported like a
        // failed write.
        data.SaveTransactionPoint();
        auto copy = std::make_shared<Configuracion>(source, SessionManager::session.id);
        // The name, uuid and both derived names are set before CreateConfiguracion, so that the
        // stored record carries the copy's own values rather than those of the source.
        copy->nombre = data.CheckDuplicateName(source.nombre);
        copy->uuid = cachedDatabase->GenerateNewUUID();
        copy->SetNombre_Escena();
        copy->SetNombre_Imagen();
        data.CreateConfiguracion(*copy);
        Configuracion_Proyecto link;
        // The link is filled after CreateConfiguracion because it takes the copy's local_id as it
        // stands once the record has been created.
        link.local_id = copy->local_id;
        link.proyecto_id = CurrentProjectId(cachedSession.get());
        data.CreateConfiguracion_Proyecto(link);
        data.ReleaseTransactionPoint();
        // The row follows the committed write only: a failed release leaves no row behind.
        if (ticketContentReference)
            ticketContentReference->DuplicateTicket(copy);
    } catch (const std::exception& e) {
        Log::Warning(std::string("TicketActions: ") + e.what());
        data.RollbackTransactionPoint();
        if (cachedMessages)
            cachedMessages->PopupInfo(cachedMessages->GetMessage(508));
    }
}

void TicketActions::DeleteTicketButton()
{
    // Without the message service there is no way to ask, so nothing is deleted.
    if (!TakeServices() || !cachedMessages)
        return;
    // The pop-up shows rich text: the name appears exactly as stored.
    const std::string name = ticketReference && ticketReference->TicketConfiguration()
        ? ticketReference->TicketConfiguration()->nombre
        : std::string();
    // The answer comes later, when the row may already be gone. The lambda holds a Ref and tests
    // it instead of relying on this.
    Ref<TicketActions> self(this);
    cachedMessages->Popup(
        [self](bool yes) {
            if (!yes || !self)
                return;
            if (!self->ticketContentReference) {
                Log::Warning("TicketActions no asignado ticketContentReference");
                return;
            }
            TicketActions* actions = self.get();
            // Yes does not delete at once: the work takes the same queue and wait as duplicating.
            actions->actionEvent.AddListener([actions] { actions->Deleting(); });
            actions->StartActionWait([actions] { actions->RunQueued(); });
        },
        MessageManager::FormatConfigurationName(cachedMessages->GetMessage(3), RichText::Escape(name)));
}

void TicketActions::Deleting()
{
    // A row without a record can still show the question, with an empty name; the deletion then
    // ends here without touching the database.
    if (!TakeServices() || !cachedDatabase || !cachedDatabase->dataservice || !ticketReference
        || !ticketReference->TicketConfiguration())
        return;
    DataService& data = *cachedDatabase->dataservice;
    const Configuracion& record = *ticketReference->TicketConfiguration();
    try {
        data.SaveTransactionPoint();
        // The configuration and its project links go in one savepoint, so a failure in the second
        // call also undoes the first. The links are matched by both id and local_id.
        data.DeleteConfiguracion(record.local_id);
        data.DeleteConfiguracion_Proyecto(record.id, record.local_id);
        data.ReleaseTransactionPoint();
        // The row goes with the committed delete only: a failure keeps it.
        if (ticketContentReference)
            ticketContentReference->DeleteTicket(gameObject());
    } catch (const std::exception& e) {
        Log::Warning(std::string("TicketActions: ") + e.what());
        data.RollbackTransactionPoint();
        if (cachedMessages)
            cachedMessages->PopupInfo(cachedMessages->GetMessage(509));
    }
}

void TicketActions::EditTicketInformation()
{
    if (!windowConfigurationInfoReference) {
        Log::Warning("TicketActions no asignado windowProcessInfoReference");
        return;
    }
    if (!ticketReference || !ticketReference->TicketConfiguration())
        return;
    // This shares ownership of the row's record and does not copy it, so the old texts must be
    // taken before the dialog opens.
    std::shared_ptr<Configuracion> record = ticketReference->TicketConfiguration();
    // Kept to undo the dialog's in-place edit when the write fails.
    const std::string oldName = record->nombre;
    const std::string oldDescription = record->descripcion;
    Ref<TicketActions> self(this);
    // The old texts are captured by value because the answer arrives after this method has
    // returned. A null answer stores nothing.
    windowConfigurationInfoReference->SetConfigureInfoConfirmationAction(
        [self, oldName, oldDescription](const std::shared_ptr<Configuracion>& answer) {
            if (answer && self)
                self->StoreInformation(answer, oldName, oldDescription);
        },
        record);
}

// Runs straight from the dialog's answer, without the queue. By then the record already holds the
// new texts, so success only needs the write and a refreshed label, while failure has to put the
// old texts back in memory.
void TicketActions::StoreInformation(const std::shared_ptr<Configuracion>& record, const std::string& oldName,
                                     const std::string& oldDescription)
{
    if (!TakeServices() || !cachedDatabase || !cachedDatabase->dataservice)
        return;
    DataService& data = *cachedDatabase->dataservice;
    try {
        data.SaveTransactionPoint();
        data.UpdateConfiguracion(*record);
        data.ReleaseTransactionPoint();
        // Setting the same record again is what refreshes the name label.
        if (ticketReference)
            ticketReference->TicketConfiguration(record);
    } catch (const std::exception& e) {
        Log::Warning(std::string("TicketActions: ") + e.what());
        // The rollback restores the database and the lines after it restore the shared record. If
        // "A" was renamed to "B" and the write fails, the record returns to "A" and the label is
        // set from it again.
        data.RollbackTransactionPoint();
        // The row and its record show what is stored, not the edit that failed.
        record->nombre = oldName;
        record->descripcion = oldDescription;
        if (ticketReference)
            ticketReference->TicketConfiguration(record);
        if (cachedMessages)
            cachedMessages->PopupInfo(cachedMessages->GetMessage(510));
    }
}
