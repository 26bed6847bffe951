#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

#include <string>

class DatabaseManager;
class LoaderManager;
class LocalizationManager;
class Managers;

// The step of the "Loading" scene. On the run's first pass it opens the
// edition's database and loads the localization of language 2, then marks
// the application initialised; on every pass it waits 1 s and opens the
// edition's window scene. When the database or its localization cannot be
// used, the program ends with a message and a non-zero exit code rather
// than waiting in this scene for ever.
class InitializeApplication : public Behaviour {
public:
    Ref<Managers> managers;
    Ref<LoaderManager> cachedLoaderManager;
    Ref<DatabaseManager> cachedDatabaseManager;
    Ref<LocalizationManager> localizationManager;

    InitializeApplication() = default;
    InitializeApplication(const InitializeApplication& other)
        : Behaviour(other), managers(other.managers), cachedLoaderManager(other.cachedLoaderManager),
          cachedDatabaseManager(other.cachedDatabaseManager), localizationManager(other.localizationManager)
    {
    }

    // The language the system shows.
    static constexpr int kLanguageId = 2;

protected:
    void Awake() override;

private:
    Routine FirstPass();
    Routine FinalWait();
    void Fail(const std::string& message);
};
