/*
 * Creates the three session components on the hub and links them in order of need: the mirror,
 * then the gate that uses it, then the session manager that uses the gate.
 */
#include "services/session/SessionServicesBuilder.h"

#include "engine/scene/GameObject.h"
#include "services/hub/Managers.h"
#include "services/hub/ServiceSettings.h"
#include "services/session/CheckSession.h"
#include "services/session/SessionManager.h"
#include "services/session/UpdateLocalDatabase.h"

void BuildSessionServices(Managers* managers, GameObject* hub, const ServiceSettings& settings)
{
    // Comes first because it can throw on bad settings: at that point no component has been added
    // and the hub's pointers are untouched.
    SessionManager::SetEncryption(settings);

    UpdateLocalDatabase* mirror = hub->AddComponent<UpdateLocalDatabase>();
    mirror->cachedManager = managers;
    mirror->cachedOnline = managers->online;
    managers->updateLocalDatabase = mirror;

    CheckSession* gate = hub->AddComponent<CheckSession>();
    gate->updateLocalDatabase = mirror;
    gate->onlineManager = managers->online;
    managers->checkSession = gate;

    SessionManager* sessions = hub->AddComponent<SessionManager>();
    sessions->cachedOnline = managers->online;
    sessions->cachedMessage = managers->messages;
    sessions->cachedLocalization = managers->localization;
    sessions->cachedDatabase = managers->database;
    sessions->cachedCheckSession = gate;
    managers->sessionManager = sessions;
}
