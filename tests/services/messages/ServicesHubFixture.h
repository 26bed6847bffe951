#pragma once

#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/database/DatabaseManager.h"
#include "services/hub/Managers.h"
#include "services/localization/LocalizationBuilder.h"
#include "services/localization/LocalizationManager.h"
#include "services/messages/MessageManager.h"
#include "services/messages/MessageServicesBuilder.h"
#include "services/messages/WindowPopup.h"
#include "services/messages/WindowPopupInfo.h"
#include "tests/services/database/DatabaseFixture.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

#include <string>

// A hub as the start-up builds it: the database manager open on a copy of
// the packaged database in a fresh data folder, the localization service and
// the message service with both pop-ups; an event system and a 1920 x 1080
// screen.
class ServicesHubTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Managers::ResetStatics();
        Screen::SetSize(1920, 1080);
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        hub = GameObject::Create("Managers");
        managers = hub->AddComponent<Managers>();
        database = hub->AddComponent<DatabaseManager>();
        database->databaseName = kEditorDatabase;
        database->dataFolder = data.path();
        database->packageFolder = PackageFolder();
        database->InitializeDatabaseManager();
        database->dataservice->OpenDatabase();
        managers->database = database;
        localization = BuildLocalization(managers, hub->transform());
        messages = BuildMessageServices(managers, hub->transform());
        question = messages->windowPopupReference.get();
        notice = messages->windowPopupInfoReference.get();
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        Managers::ResetStatics();
    }

    // Runs frames until the pop-ups have been prepared (1 s after the hub started).
    void PreparePopups()
    {
        const float start = Time::time();
        while (Time::time() - start < MessageManager::kPreparationDelaySeconds + 3 * kDt)
            Frame();
    }

    // The packaged localization document of language 2.
    std::string PackagedDocument() { return database->dataservice->GetLocalizationByLanguageId(2)->loc_json; }

    // What the loading scene does on its first pass.
    void LoadPackagedLocalization()
    {
        localization->InitializeLocalizationManager();
        localization->LoadLocalizedTextFromDatabase(PackagedDocument());
    }

    // A scene canvas to put labels on.
    GameObject* SceneCanvas()
    {
        if (!_sceneCanvas) {
            _sceneCanvas = GameObject::Create("Canvas");
            RectTransform::Get(_sceneCanvas);
            _sceneCanvas->AddComponent<Canvas>();
        }
        return _sceneCanvas;
    }

    // A label with a binder of type B for `key` under `parent`.
    template <class B>
    B* Label(const std::string& key, Transform* parent)
    {
        GameObject* go = GameObject::Create(key, parent);
        RectTransform::Get(go);
        go->AddComponent<Text>();
        B* binder = go->AddComponent<B>();
        binder->key = key;
        return binder;
    }

    static std::string LabelText(const Component* binder) { return binder->gameObject()->GetComponent<Text>()->text(); }

    TempFolder data;
    LogCapture log;
    GameObject* hub = nullptr;
    Managers* managers = nullptr;
    DatabaseManager* database = nullptr;
    LocalizationManager* localization = nullptr;
    MessageManager* messages = nullptr;
    WindowPopup* question = nullptr;
    WindowPopupInfo* notice = nullptr;

private:
    GameObject* _sceneCanvas = nullptr;
};
