/*
 * Keeps a copy of the zone record in the row and hands it to the session manager on a click;
 * without a hub or session manager the click changes nothing.
 */
#include "windows/configuration/ZonaFilter.h"

#include "engine/ui/Text.h"
#include "engine/ui/text/RichText.h"
#include "services/hub/Managers.h"
#include "services/session/SessionManager.h"

void ZonaFilter::SetZona(const Zona& value)
{
    zona = value;
    if (folderName)
        folderName->SetText(RichText::Escape(zona.nombre));
}

void ZonaFilter::OnClick()
{
    if (Managers* hub = Managers::instance.get())
        if (SessionManager* session = hub->sessionManager.get())
            session->currentZone = zona;
}
