/*
 * Keeps a list row's labels and buttons in step with the configuration it holds. The record has to
 * be stored before the versions are formatted, because the button states are chosen from the
 * stored record's local_id. A label or button the row template lacks is skipped.
 */
#include "windows/edit/Ticket.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/text/RichText.h"

#include <cstdio>

std::string Ticket::VersionText(std::int32_t version)
{
    if (version == -1)
        return "-";
    char buffer[24];
    // At least three digits: 5 gives "v005" and 1234 gives "v1234". The longest 32-bit value takes
    // 11 characters, so the text fits the buffer.
    std::snprintf(buffer, sizeof buffer, "v%03d", static_cast<int>(version));
    return buffer;
}

void Ticket::TicketConfiguration(std::shared_ptr<Configuracion> record)
{
    // A null record replaces the old one too, but the name label then keeps its previous text.
    ticketConfiguracion = std::move(record);
    if (ticketNameReference && ticketConfiguracion)
        ticketNameReference->SetText(RichText::Escape(ticketConfiguracion->nombre));
}

void Ticket::FormatVersionText(std::int32_t localVersion, std::int32_t onlineVersion)
{
    if (ticketLocalVersionReference)
        ticketLocalVersionReference->SetText(VersionText(localVersion));
    if (ticketOnlineVersionReference)
        ticketOnlineVersionReference->SetText(VersionText(onlineVersion));
    // The labels are already set here, so a row without a record or without both buttons still
    // shows its versions.
    if (!ticketConfiguracion || !onlineUploadButton || !onlineDownloadButton)
        return;
    switch (ticketConfiguracion->local_id) {
    case 0: // on the server only
        onlineUploadButton->SetInteractable(false);
        onlineDownloadButton->SetInteractable(true);
        break;
    case -1: // not stored on the device yet
        onlineUploadButton->SetInteractable(true);
        onlineDownloadButton->SetInteractable(false);
        break;
    default:
        onlineUploadButton->SetInteractable(true);
        onlineDownloadButton->SetInteractable(ticketConfiguracion->sincronizado != 0);
        break;
    }
}

void Ticket::UpdateVersionOnlineAction(std::int32_t version)
{
    if (ticketLocalVersionReference)
        ticketLocalVersionReference->SetText(VersionText(version));
    if (ticketOnlineVersionReference)
        ticketOnlineVersionReference->SetText(VersionText(version));
    if (onlineUploadButton)
        onlineUploadButton->SetInteractable(true);
    if (onlineDownloadButton)
        onlineDownloadButton->SetInteractable(true);
}
