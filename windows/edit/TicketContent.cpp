/*
 * Builds and maintains the rows of the configuration list. Reading the project's records and
 * adding a single copy both go through NewRow, which clones the template under this object and
 * gives the clone its record. Adding or removing a single row also starts a short routine that
 * moves the scrollbar after a delay.
 */
#include "windows/edit/TicketContent.h"

#include "engine/log/Log.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Scrollbar.h"
#include "services/database/DatabaseManager.h"
#include "services/hub/Managers.h"
#include "services/messages/MessageManager.h"
#include "services/session/SessionManager.h"
#include "windows/edit/Ticket.h"

#include <exception>
#include <vector>

void TicketContent::TakeServices()
{
    // Looks for the hub again as long as the reference is empty, even when isReady is set. Once
    // the hub is found, the cached services are kept as they are.
    if (isReady && managers)
        return;
    managers = Managers::instance;
    if (managers) {
        cachedDatabase = managers->database;
        cachedSession = managers->sessionManager;
        cachedMessages = managers->messages;
    }
    isReady = true;
}

Ticket* TicketContent::NewRow(std::shared_ptr<Configuracion> record)
{
    if (!ticketTemplateReference) {
        Log::Warning("TicketContent no asignado ticketTemplateReference");
        return nullptr;
    }
    GameObject* row = Instantiate(ticketTemplateReference.get(), transform());
    row->transform()->localScale = Vector3(1.0f);
    row->SetActive(true);
    Ticket* ticket = row->GetComponent<Ticket>();
    if (!ticket) {
        Log::Warning("TicketContent: the row template has no Ticket");
        return nullptr;
    }
    // The version is read before the record is moved into the ticket, because record is null
    // afterwards. The online version is passed as -1, which shows as "-".
    const std::int32_t version = record ? record->version : -1;
    ticket->TicketConfiguration(std::move(record));
    ticket->FormatVersionText(version, -1);
    return ticket;
}

void TicketContent::PopulateTicketContent()
{
    TakeServices();
    try {
        // The missing database is thrown so that it takes the same path as a failed read: a log
        // entry and the pop-up.
        if (!cachedDatabase || !cachedDatabase->dataservice)
            throw std::runtime_error("TicketContent: no open database");
        std::int32_t project = -1;
        if (cachedSession && cachedSession->currentProject)
            project = cachedSession->currentProject->id;
        std::vector<Configuracion> records = cachedDatabase->dataservice->GetConfiguracionesByProyecto(project);
        // A null row means the template is missing or has no Ticket. That would repeat for every
        // record, so the loop stops at the first.
        for (Configuracion& record : records)
            if (!NewRow(std::make_shared<Configuracion>(std::move(record))))
                return;
    } catch (const std::exception& e) {
        Log::Warning(e.what());
        if (cachedMessages)
            cachedMessages->PopupInfo(cachedMessages->GetMessage(513));
    }
}

void TicketContent::ClearTicketContent()
{
    // The search may also return a Ticket on the list's own object; destroying that would remove
    // the list itself.
    for (Ticket* row : gameObject()->GetComponentsInChildren<Ticket>(true))
        if (row->gameObject() != gameObject())
            Destroy(row->gameObject());
}

Ticket* TicketContent::DuplicateTicket(std::shared_ptr<Configuracion> record)
{
    Ticket* ticket = NewRow(std::move(record));
    if (!scrollBarReference) {
        Log::Warning("TicketContent no se ha asignado scrollBarReference");
        return ticket;
    }
    StartCoroutine(ScrollLater(0.0f));
    return ticket;
}

void TicketContent::DeleteTicket(GameObject* row)
{
    if (!row)
        return;
    // The position is taken before the row goes, as removing it can change the scrollbar's value.
    const float value = scrollBarReference ? scrollBarReference->value() : 0.0f;
    Destroy(row);
    if (scrollBarReference)
        StartCoroutine(ScrollLater(value));
}

Routine TicketContent::ScrollLater(float value)
{
    // The scrollbar is tested again after the delay because it may have disappeared meanwhile.
    co_await WaitForSeconds(kScrollDelay);
    if (scrollBarReference)
        scrollBarReference->SetValue(value);
}
