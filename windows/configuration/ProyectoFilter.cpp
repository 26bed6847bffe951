/*
 * Keeps one project per folder row, shows its escaped name, and copies the project into the
 * session on a click, or does nothing when there is no session.
 */
#include "windows/configuration/ProyectoFilter.h"

#include "engine/ui/Text.h"
#include "engine/ui/text/RichText.h"
#include "services/hub/Managers.h"
#include "services/session/SessionManager.h"

void ProyectoFilter::SetProyecto(const Proyecto& value)
{
    proyecto = value;
    if (folderName)
        folderName->SetText(RichText::Escape(proyecto.nombre));
}

void ProyectoFilter::OnClick()
{
    if (Managers* hub = Managers::instance.get())
        if (SessionManager* session = hub->sessionManager.get())
            session->currentProject = proyecto;
}
