#pragma once

#include "editor/CameraEditor.h"
#include "editor/GeneralManager.h"
#include "editor/GridOverlay.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/scene/Find.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/hub/Managers.h"
#include "services/hub/SceneNames.h"
#include "services/session/SessionManager.h"
#include "tests/app/RealWindowTest.h"
#include "tests/support/ReferenceServer.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

// The whole editor edition in a real window on a private X server, walked by
// pointer and keys: log in, open a zone and a client, add a configuration,
// lay out its settings, look at the floor, leave and come back through Edit.
class EditorScreenshotTest : public RealWindowTest {
protected:
    // Types over what the field holds and confirms with Return.
    void Enter(GameObject* field, const std::string& text)
    {
        Retype(field, text);
        Press(KeyCode::RETURN);
    }

    // Settings panel fields and the values typed into them.
    using Settings = std::vector<std::pair<std::string, std::string>>;

    // Logs in, opens a zone and a client, adds a configuration and confirms
    // its settings (block length 12, 4 blocks per rack, 3 levels, 10 rack
    // rows, width 40, depth 20; `overrides` typed instead where given), all
    // through the pointer and keys. Returns the editor's manager, or null
    // (with a failure) when a step did not come.
    GeneralManager* AddAndLayOut(const Settings& overrides = {})
    {
        GeneralManager* result = nullptr;
        Walk(result, overrides);
        return result;
    }

    const std::string editorScene = SceneNames().editorSceneName;

    // Runs until the edit list is back with the row labelled `label`.
    bool RunUntilTheListShows(const std::string& label)
    {
        return RunUntil([&] { return SceneManager::GetActiveScene().name() == "UI-Windows" && ShownText(label); }, 10.0f);
    }
    // The Edit button on the shown row labelled `label`, or null.
    static GameObject* EditButtonOfRow(const std::string& label)
    {
        GameObject* row = ShownText(label)->transform()->parent()->gameObject();
        GameObject* edit = nullptr;
        for (Button* b : row->GetComponentsInChildren<Button>())
            if (b->gameObject()->name.find("Edit") != std::string::npos)
                edit = b->gameObject();
        return edit;
    }
    // Runs until a click at the centre of `go` lands on it or one of its parts.
    bool RunUntilReached(GameObject* go, float seconds)
    {
        return RunUntil([&] {
            GameObject* hit = EventSystem::RaycastUI(CentreOf(go));
            return hit && (hit == go || hit->transform()->IsChildOf(go->transform()));
        }, seconds);
    }
    // Runs until the editor scene is open with its manager.
    bool RunUntilTheEditorOpens()
    {
        return RunUntil([&] { return SceneManager::GetActiveScene().name() == editorScene && GeneralManager::Instance(); }, 10.0f);
    }
    // Where a world point is on screen through the editor's active camera.
    static Vector2 ScreenOf(GeneralManager* m, const Vector3& world)
    {
        const Vector3 s = m->cameraEditor->currentActiveCamera->WorldToScreenPoint(world);
        return Vector2(s.x, s.y);
    }
    // Clicks the shown control of that name, once nothing covers it.
    void ClickShown(const std::string& name)
    {
        GameObject* go = Shown(name);
        ASSERT_NE(go, nullptr) << name << " is not shown";
        ASSERT_TRUE(Clickable(go)) << name << " is covered";
        ClickAt(CentreOf(go));
    }
    // Exit, then Edit on the row of the layout AddAndLayOut made; the
    // reopened editor's manager, or null (with a failure).
    GeneralManager* ExitAndEdit()
    {
        GeneralManager* result = nullptr;
        Reopen(result);
        return result;
    }

private:
    void Reopen(GeneralManager*& result)
    {
        ClickShown("ExitButton");
        ASSERT_TRUE(RunUntilTheListShows("Planta Este"));
        GameObject* edit = EditButtonOfRow("Planta Este");
        ASSERT_NE(edit, nullptr);
        // The loading screen fades out first.
        ASSERT_TRUE(RunUntilReached(edit, 5.0f));
        ClickAt(CentreOf(edit));
        ASSERT_TRUE(RunUntilTheEditorOpens());
        Run(1.0f);
        result = GeneralManager::Instance();
    }
    void Walk(GeneralManager*& result, const Settings& overrides)
    {
        Start(false);
        ASSERT_EQ(SceneManager::GetActiveScene().name(), "UI-Windows");
        LogIn(ReferenceServer::EDITOR_EMAIL, ReferenceServer::EDITOR_PASSWORD);
        ASSERT_TRUE(RunUntil([] { return ShownText("Norte") != nullptr; }, 8.0f));

        // A zone, a client, then Add.
        ClickAt(CentreOf(ShownText("Norte")));
        ASSERT_TRUE(RunUntil([] { return Clickable(ShownText("Cliente Once")); }, 3.0f));
        ClickAt(CentreOf(ShownText("Cliente Once")));
        // The tab re-logs in and synchronises behind the waiting panel first.
        ASSERT_TRUE(RunUntilClickable("AddButton", 8.0f));
        ClickAt(CentreOf(Shown("AddButton")));
        ASSERT_TRUE(RunUntil([] { return Shown("NameInputField") != nullptr; }, 3.0f));
        Run(1.0f);
        Enter(Shown("NameInputField"), "Planta Este");
        ClickAt(CentreOf(Shown("CreateButton")));
        ASSERT_TRUE(RunUntilTheEditorOpens());
        Run(0.5f);

        GeneralManager* m = GeneralManager::Instance();
        ASSERT_TRUE(m->settingsPanel->activeInHierarchy());
        // The loading screen fades out first.
        ASSERT_TRUE(RunUntilClickable("BlockLengthInputField", 5.0f));
        EXPECT_FALSE(m->settingsPanelCancelButton->IsInteractable());
        EXPECT_FALSE(m->settingsPanelXButton->IsInteractable());
        // The settings, typed.
        Settings settings{{"BlockLengthInputField", "12"}, {"BlocksPerRackInputField", "4"},
            {"RackLevelsInputField", "3"}, {"RackRowsInputField", "10"}, {"MapWidthInputField", "40"},
            {"MapHeightInputField", "20"}};
        for (auto& [field, value] : settings)
            for (const auto& [name, typed] : overrides)
                if (name == field)
                    value = typed;
        for (const auto& [field, value] : settings)
            Enter(Shown(field), value);
        EXPECT_FLOAT_EQ(m->MapWidth(), std::stof(settings[4].second));
        EXPECT_FLOAT_EQ(m->MapHeight(), std::stof(settings[5].second));
        ClickAt(CentreOf(Shown("SaveButton")));
        ASSERT_FALSE(m->settingsPanel->activeInHierarchy());
        result = m;
    }

};

