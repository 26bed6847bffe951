#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

#include <string>

class DatabaseManager;
class LocalizationManager;
class MessageManager;
class SessionManager;
class LoaderManager;
class OnlineManager;
class TooltipManager;
class SceneNames;
class UpdateLocalDatabase;
class CheckSession;

// The service hub: one object for the whole run that every scene reaches
// its services through. The first hub to wake registers itself and survives
// every scene change; a later one (say, in a scene opened on its own)
// switches itself off and destroys itself at once, leaving the registered
// hub, its references and its flag as they were.
class Managers : public Behaviour {
public:
    // The registered hub; reads as null until one registers and after it was destroyed.
    static inline Ref<Managers> instance;
    // The edition: true for the viewer, false (the default) for the editor.
    static inline bool isViewer = false;

    Ref<DatabaseManager> database;
    Ref<LocalizationManager> localization;
    Ref<MessageManager> messages;
    Ref<SessionManager> sessionManager;
    Ref<LoaderManager> loader;
    Ref<OnlineManager> online;
    Ref<TooltipManager> tooltip;
    Ref<SceneNames> sceneNames;
    Ref<UpdateLocalDatabase> updateLocalDatabase;
    Ref<CheckSession> checkSession;

    // True once the first pass through "Loading" opened the database and
    // loaded the localization; stays true for the rest of the run.
    bool isAppInitialized = false;
    bool IsAppInitialized() const { return isAppInitialized; }
    void IsAppInitialized(bool value) { isAppInitialized = value; }

    // The edition's database file and window scene.
    static std::string DatabaseFileName();
    static std::string WindowSceneName();

    // Forgets the registered hub and the edition (for tests).
    static void ResetStatics();

protected:
    void Awake() override;
};
