#pragma once

#include "engine/input/Screen.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/database/DatabaseManager.h"
#include "services/hub/HubBuilder.h"
#include "services/hub/Managers.h"
#include "services/localization/LocalizationBuilder.h"
#include "services/localization/LocalizationManager.h"
#include "services/messages/MessageManager.h"
#include "services/messages/MessageServicesBuilder.h"
#include "services/session/CheckSession.h"
#include "services/session/SessionManager.h"
#include "services/session/SessionServicesBuilder.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

// A hub with every service on a copy of the packaged database in a fresh
// data folder, its texts loaded, on a 1920 x 1080 screen. Tests build a
// window scene into the active scene and step frames by hand.
class WindowsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Managers::ResetStatics();
        SessionManager::ResetStatics();
        Screen::SetSize(1920, 1080);
        std::random_device random;
        _data = std::filesystem::temp_directory_path()
            / ("vesk-windows-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(_data);

        HubConfig config;
        config.dataFolder = _data;
        config.packageFolder = PackageFolder();
        config.settings.serverBaseAddress = "http://127.0.0.1:9"; // nothing listens: no test reaches a server
        config.settings.passPhrase = "windows-test-phrase1";
        config.settings.salt = "windows-testsalt";
        config.settings.initialisationVector = "windows-test-iv1";
        hub = BuildHub(config);
        if (!hub->localization)
            BuildLocalization(hub, hub->transform());
        if (!hub->messages)
            BuildMessageServices(hub, hub->transform());
        if (!hub->sessionManager)
            BuildSessionServices(hub, hub->gameObject(), config.settings);
        hub->database->databaseName = Managers::DatabaseFileName();
        hub->database->InitializeDatabaseManager();
        data().OpenDatabase();
        if (auto document = data().GetLocalizationByLanguageId(2))
            hub->localization->LoadLocalizedTextFromDatabase(document->loc_json);
    }

    void TearDown() override
    {
        FrameLoop::Reset();
        SessionManager::ResetStatics();
        Managers::ResetStatics();
        std::error_code ec;
        std::filesystem::remove_all(_data, ec);
        EngineTest::TearDown();
    }

    static std::filesystem::path PackageFolder()
    {
        if (const char* env = std::getenv("VESK_PACKAGE_DIR"); env && *env)
            return env;
        return VESK_PACKAGE_DIR_DEFAULT;
    }

    DataService& data() { return *hub->database->dataservice; }
    SessionManager& sessions() { return *hub->sessionManager; }
    CheckSession& gate() { return *hub->checkSession; }

    // Zones and projects of the local mirror, as a synchronisation leaves them.
    void Mirror(std::vector<Zona> zonas, std::vector<Proyecto> proyectos)
    {
        data().CreateZonas(zonas);
        data().CreateProyectos(proyectos);
    }
    static Zona MakeZona(int id, std::string nombre)
    {
        Zona z;
        z.id = id;
        z.nombre = std::move(nombre);
        return z;
    }
    static Proyecto MakeProyecto(int id, int zona, std::string nombre)
    {
        Proyecto p;
        p.id = id;
        p.zona_id = zona;
        p.nombre = std::move(nombre);
        return p;
    }

    // A session open from an earlier visit of the window scene.
    static void OpenSession()
    {
        SessionManager::session.isLogged = true;
        SessionManager::session.name = "user@example.com";
        SessionManager::session.id = 7;
    }

    // An object of the window canvas by its path below it, active or not.
    static GameObject* Part(const std::string& path)
    {
        GameObject* canvas = FindGameObject("WindowCanvas");
        Transform* t = canvas ? canvas->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    static bool Shown(const std::string& path)
    {
        GameObject* go = Part(path);
        return go && go->activeInHierarchy();
    }

    // A scene of one empty object under `name`, for the windows that open a
    // scene built elsewhere (the editor, the viewer).
    static void RegisterStandInScene(const std::string& name)
    {
        SceneManager::RegisterScene(name, [name] { GameObject::Create(name); });
    }

    // Lets the message service prepare its pop-ups (1 s after it starts).
    void PreparePopups() { FrameLoop::RunFor(1.5f, kDt); }

    Managers* hub = nullptr;

private:
    std::filesystem::path _data;
};
