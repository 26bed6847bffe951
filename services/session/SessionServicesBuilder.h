#pragma once

class GameObject;
class Managers;
struct ServiceSettings;

// Adds the session manager, the local mirror and the session gate to the
// hub object, wires them to each other and to the hub's REST client,
// database, loader, messages and localization (whatever of those the hub
// holds already), sets managers->sessionManager, ->updateLocalDatabase and
// ->checkSession, and takes the stored-password encryption from `settings`
// (throws StringCipherError for an initialisation vector that is not 16
// bytes). Call after the hub's other services are in place.
void BuildSessionServices(Managers* managers, GameObject* hub, const ServiceSettings& settings);
