#pragma once

#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "services/database/DatabaseManager.h"
#include "services/database/SQLiteConnection.h"
#include "services/hub/HubBuilder.h"
#include "services/hub/Managers.h"
#include "services/loader/LoaderManager.h"
#include "services/messages/MessageManager.h"
#include "services/online/OnlineManager.h"
#include "services/session/CheckSession.h"
#include "services/session/SessionManager.h"
#include "services/session/SessionServicesBuilder.h"
#include "services/session/UpdateLocalDatabase.h"
#include "tests/services/database/DatabaseFixture.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ReferenceServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

// The set-up shared by the tests of the REST client, the sessions and the
// windows that talk to the server: a headless runtime, a reference server of
// its own (standard test seed), and the hub as the start-up builds it.

// Holds what one result action received, and how often it was called.
template <class T>
struct ResultSlot {
    int calls = 0;
    std::optional<OnlineResult<T>> value;

    OnlineAction<T> Action()
    {
        return [this](const OnlineResult<T>& result) {
            ++calls;
            value = result;
        };
    }
    bool arrived() const { return calls > 0; }
    bool failed() const { return value && std::holds_alternative<Error>(*value); }
    const Error& error() const { return std::get<Error>(*value); }
    const T& ok() const { return std::get<T>(*value); }
};

// The encryption settings of the tests; the cipher's own tests hold the
// vectors computed with the openssl command line for the same settings.
inline ServiceSettings TestSettings(const std::string& baseAddress)
{
    ServiceSettings settings;
    settings.serverBaseAddress = baseAddress;
    settings.requestTimeout = std::chrono::seconds(10);
    settings.passPhrase = "TestPassPhrase-0001!";
    settings.salt = "salt-for-tests16";
    settings.initialisationVector = "iv-for-tests-016";
    return settings;
}

// The hub as the start-up builds it (database open on a copy of the packaged
// file in a fresh data folder, localization, messages, the session services)
// with its REST client pointed at `baseUrl`.
class SessionHub {
public:
    SessionHub(const std::string& baseUrl, const std::filesystem::path& dataFolder)
    {
        HubConfig config;
        config.settings = TestSettings(baseUrl);
        config.dataFolder = dataFolder;
        config.packageFolder = PackageFolder();
        managers = BuildHub(config);
        hub = managers->gameObject();
        managers->database->databaseName = Managers::DatabaseFileName();
        managers->database->InitializeDatabaseManager();
        managers->database->dataservice->OpenDatabase();
        BuildSessionServices(managers, hub, config.settings);
    }

    Managers* managers = nullptr;
    GameObject* hub = nullptr;
    DataService& data() { return *managers->database->dataservice; }
    SQLiteConnection& db() { return *data().Connection(); }
    SessionManager& sessions() { return *managers->sessionManager; }
    CheckSession& gate() { return *managers->checkSession; }
    UpdateLocalDatabase& mirror() { return *managers->updateLocalDatabase; }
};

// A fresh headless runtime with a reference server of its own and, unless
// the test runs the REST client bare, the hub of the chosen edition.
class ServerTest : public EngineTest {
protected:
    virtual bool ViewerEdition() const { return false; }
    virtual bool BuildsHub() const { return true; }

    void SetUp() override
    {
        EngineTest::SetUp();
        Managers::ResetStatics();
        SessionManager::ResetStatics();
        Managers::isViewer = ViewerEdition();
        Screen::SetSize(1920, 1080);
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        server = std::make_unique<ReferenceServer>();
        if (BuildsHub())
            hub = std::make_unique<SessionHub>(server->BaseUrl(), data.path());
    }

    void TearDown() override
    {
        EngineTest::TearDown();
        hub.reset();
        Managers::ResetStatics();
        SessionManager::ResetStatics();
    }

    // A REST client of its own on the runtime, pointed at `baseUrl`.
    static OnlineManager* MakeClient(const std::string& baseUrl)
    {
        OnlineManager* client = GameObject::Create("Managers")->AddComponent<OnlineManager>();
        client->url = OnlineManager::UrlPattern(baseUrl);
        return client;
    }

    // Runs frames until `done` holds, for at most `cap` of real time.
    template <class Pred>
    bool FramesUntil(Pred done, std::chrono::milliseconds cap = std::chrono::seconds(10))
    {
        auto end = std::chrono::steady_clock::now() + cap;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    template <class T>
    void Wait(const ResultSlot<T>& slot)
    {
        ASSERT_TRUE(FramesUntil([&] { return slot.arrived(); })) << "no result arrived";
    }

    TempFolder data;
    LogCapture log;
    std::unique_ptr<ReferenceServer> server;
    std::unique_ptr<SessionHub> hub;
};
