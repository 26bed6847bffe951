/*
 * Reaches the running session through the hub singleton and tests each link before following it,
 * so both functions can also be called where the hub or one of its services is absent.
 */
#include "editor/SceneSession.h"

#include "engine/log/Log.h"
#include "services/hub/Managers.h"
#include "services/loader/LoaderManager.h"
#include "services/session/SessionManager.h"

Configuracion* CurrentConfiguration()
{
    Managers* hub = Managers::instance.get();
    if (!hub || !hub->sessionManager || !hub->sessionManager->currentConfiguracion)
        return nullptr;
    // Points at the session's own object, not at a copy, so changes made through it are changes to
    // the session.
    return &*hub->sessionManager->currentConfiguracion;
}

void BackToLoading(const std::string& sceneName)
{
    Managers* hub = Managers::instance.get();
    if (hub && hub->loader)
        hub->loader->LoadScene("Loading");
    else
        Log::Error("The " + sceneName + " cannot be left: the scene has no loader.");
}
