#pragma once

#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "services/LayoutRecord.h"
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
#include <memory>
#include <optional>
#include <string>
#include <thread>

// The encryption settings of the tests; the cipher's own tests hold the
// vectors computed with the openssl command line for the same settings.
inline ServiceSettings TestSettings(const std::string& baseAddress)
{
    ServiceSettings settings;
    settings.serverBaseAddress = baseAddress;
    settings.requestTimeoutSeconds = 10;
    settings.passPhrase = "TestPassPhrase-0001!";
    settings.salt = "salt-for-tests16";
    settings.initialisationVector = "iv-for-tests-016";
    return settings;
}

// Stored forms under TestSettings, from the openssl command line:
//   printf 'editor-pass\0\0\0\0\0' | openssl enc -aes-128-cbc -nopad -base64 -A
//     -K bf383713ffe616ffceb707b78da02ccc -iv 69762d666f722d74657374732d303136
inline constexpr const char* kEditorPasswordStored = "hAbVaLrPJChE5ubrQiiv/g==";
inline constexpr const char* kClientePasswordStored = "raL6oEXe3iAuW62Nq/V0zw==";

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

// A fresh headless runtime with the hub of the chosen edition and a
// reference server of its own (standard test seed).
class SessionTest : public EngineTest {
protected:
    virtual bool ViewerEdition() const { return false; }

    void SetUp() override
    {
        EngineTest::SetUp();
        Managers::ResetStatics();
        SessionManager::ResetStatics();
        Managers::isViewer = ViewerEdition();
        Screen::SetSize(1920, 1080);
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        server = std::make_unique<ReferenceServer>();
        hub = std::make_unique<SessionHub>(server->BaseUrl(), data.path());
    }

    void TearDown() override
    {
        EngineTest::TearDown();
        hub.reset();
        Managers::ResetStatics();
        SessionManager::ResetStatics();
    }

    Session& session() { return SessionManager::session; }
    SessionManager& sessions() { return hub->sessions(); }
    DataService& dataService() { return hub->data(); }
    SQLiteConnection& db() { return hub->db(); }
    std::string Message(int code) { return hub->managers->messages->GetMessage(code); }

    std::int64_t Count(const std::string& sql) { return db().ExecuteScalar(sql).value_or(-1); }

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

    struct LoginResult {
        int calls = 0;
        std::optional<Error> error;
        bool ok() const { return calls == 1 && !error; }
    };

    // Logs in through the session manager and waits for the one result.
    LoginResult Login(const std::string& user, const std::string& password)
    {
        LoginResult result;
        sessions().LoginSession(user, password, [&result](const std::optional<Error>& e) {
            ++result.calls;
            result.error = e;
        });
        EXPECT_TRUE(FramesUntil([&] { return result.calls > 0; })) << "no login result";
        Frames(2); // a second result would show here
        return result;
    }

    LoginResult LoginEditor() { return Login(ReferenceServer::EDITOR_EMAIL, ReferenceServer::EDITOR_PASSWORD); }

    TempFolder data;
    LogCapture log;
    std::unique_ptr<ReferenceServer> server;
    std::unique_ptr<SessionHub> hub;
};

class SessionViewerTest : public SessionTest {
protected:
    bool ViewerEdition() const override { return true; }
};
