/*
 * Awake copies the hub's managers into cached references and starts a chain of two coroutines: the
 * first prepares the database connection and the texts, the second waits and changes scene. The
 * hub's initialised flag lets later passes skip the preparation, and it is set only after every
 * step has succeeded. A failure ends the first coroutine before it starts the second, so the
 * window scene is not requested without texts.
 */
#include "services/startup/InitializeApplication.h"

#include "engine/log/Log.h"
#include "engine/platform/Program.h"
#include "services/database/DatabaseManager.h"
#include "services/hub/Managers.h"
#include "services/loader/LoaderManager.h"
#include "services/localization/LocalizationManager.h"

#include <exception>

void InitializeApplication::Awake()
{
    managers = Managers::instance;
    if (!managers) {
        Log::Warning("InitializeApplication no asignado managers");
        return;
    }
    cachedLoaderManager = managers->loader;
    cachedDatabaseManager = managers->database;
    localizationManager = managers->localization;
    if (!cachedLoaderManager || !cachedDatabaseManager || !localizationManager) {
        Log::Warning("InitializeApplication no asignado managers");
        return;
    }
    StartCoroutine(FirstPass());
}

// Logs the message and requests exit code 1; each caller follows it with co_return so that the
// coroutine does not run on.
void InitializeApplication::Fail(const std::string& message)
{
    Log::Error(message);
    Program::Quit(1);
}

Routine InitializeApplication::FirstPass()
{
    if (!managers->IsAppInitialized()) {
        cachedDatabaseManager->databaseName = Managers::DatabaseFileName();
        cachedDatabaseManager->InitializeDatabaseManager();
        DataService& data = *cachedDatabaseManager->dataservice;
        // A connection that is already open is reused. The second test is what detects a failed
        // opening, since the awaited call hands no result back here.
        if (!data.Connection())
            co_await data.DatabaseConnection();
        if (!data.Connection()) {
            Fail("The database " + Managers::DatabaseFileName() + " could not be opened; see the log above");
            co_return;
        }
        // Declared outside the try block because the row ends with that block, while the text is
        // parsed further down.
        std::string document;
        try {
            std::optional<Localization> row = data.GetLocalizationByLanguageId(kLanguageId);
            if (!row) {
                Fail("The database holds no texts for language 2; the program cannot show its windows");
                co_return;
            }
            document = row->loc_json;
        } catch (const std::exception& e) {
            Fail(std::string("The texts of the program could not be read: ") + e.what());
            co_return;
        }
        localizationManager->InitializeLocalizationManager();
        try {
            localizationManager->LoadLocalizedTextFromDatabase(document);
        } catch (const std::exception& e) {
            Fail(std::string("The texts of the program are damaged: ") + e.what());
            co_return;
        }
        managers->IsAppInitialized(true);
    }
    StartCoroutine(FinalWait());
}

Routine InitializeApplication::FinalWait()
{
    co_await WaitForSeconds(1.0f);
    cachedLoaderManager->LoadScene(Managers::WindowSceneName());
}
