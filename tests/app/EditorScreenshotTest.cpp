#include "app/SceneRegistry.h"
#include "editor/CameraEditor.h"
#include "editor/GeneralManager.h"
#include "editor/GridOverlay.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/sdl/SdlGlBackend.h"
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
#include "tests/engine/platform/sdl/XvfbDisplay.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ReferenceServer.h"
#include "tests/app/RealWindowTest.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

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

    // Logs in, opens a zone and a client, adds a configuration and confirms
    // its settings (width 40, depth 20), all through the pointer and keys.
    // Returns the editor's manager, or null (with a failure) when a step did
    // not come.
    GeneralManager* AddAndLayOut()
    {
        GeneralManager* result = nullptr;
        Walk(result);
        return result;
    }

    const std::string editorScene = SceneNames().editorSceneName;

private:
    void Walk(GeneralManager*& result)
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
        ASSERT_TRUE(RunUntil([&] { return SceneManager::GetActiveScene().name() == editorScene && GeneralManager::Instance(); }, 10.0f));
        Run(0.5f);

        GeneralManager* m = GeneralManager::Instance();
        ASSERT_TRUE(m->settingsPanel->activeInHierarchy());
        // The loading screen fades out first.
        ASSERT_TRUE(RunUntil([] { return EventSystem::RaycastUI(CentreOf(Shown("BlockLengthInputField"))) == Shown("BlockLengthInputField"); }, 5.0f));
        EXPECT_FALSE(m->settingsPanelCancelButton->IsInteractable());
        EXPECT_FALSE(m->settingsPanelXButton->IsInteractable());
        // The settings, typed.
        for (auto [field, value] : {std::pair{"BlockLengthInputField", "12"}, {"BlocksPerRackInputField", "4"},
                                    {"RackLevelsInputField", "3"}, {"RackRowsInputField", "10"},
                                    {"MapWidthInputField", "40"}, {"MapHeightInputField", "20"}})
            Enter(Shown(field), value);
        EXPECT_FLOAT_EQ(m->MapWidth(), 40.0f);
        EXPECT_FLOAT_EQ(m->MapHeight(), 20.0f);
        ClickAt(CentreOf(Shown("SaveButton")));
        ASSERT_FALSE(m->settingsPanel->activeInHierarchy());
        result = m;
    }

public:
    static bool Near(std::array<int, 3> p, Color c, int tolerance = 40)
    {
        return std::abs(p[0] - static_cast<int>(c.r * 255)) <= tolerance
            && std::abs(p[1] - static_cast<int>(c.g * 255)) <= tolerance
            && std::abs(p[2] - static_cast<int>(c.b * 255)) <= tolerance;
    }
};

TEST_F(EditorScreenshotTest, AddOpensTheSettingsAndTheFloorIsLaidOut)
{
    GeneralManager* m = AddAndLayOut();
    ASSERT_NE(m, nullptr);
    Input::feed().pointer = Vector2(1100.0f, 500.0f);
    Run(0.5f);

    // The floor's colour at its projected centre, the background beyond its corners.
    Camera* camera = m->cameraEditor->currentActiveCamera.get();
    Texture frame = backend->ReadFrame();
    const Vector3 centre = camera->WorldToScreenPoint(Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Near(Pixel(frame, Vector2(centre.x, centre.y)), m->PairedFloorColor()))
        << Pixel(frame, Vector2(centre.x, centre.y))[0];
    const Vector3 beyond = camera->WorldToScreenPoint(Vector3(40.0f, 0.0f, 25.0f));
    EXPECT_TRUE(Near(Pixel(frame, Vector2(beyond.x, beyond.y)), camera->backgroundColor, 12));

    // Scrolling in makes the floor larger on screen.
    auto floorSpan = [camera] {
        return glm::distance(Vector2(camera->WorldToScreenPoint(Vector3(20.0f, 0.0f, 10.0f))),
                             Vector2(camera->WorldToScreenPoint(Vector3(-20.0f, 0.0f, -10.0f))));
    };
    const float before = floorSpan();
    Input::feed().scroll = Vector2(0.0f, 2.0f);
    Run(0.05f);
    Input::feed().scroll = Vector2(0.0f);
    Run(0.2f);
    EXPECT_GT(floorSpan(), before * 1.05f);

    // K: the top view and its icon.
    Press(KeyCode::K);
    EXPECT_EQ(m->cameraEditor->currentActiveCamera.get(), m->cameraEditor->topCamera.get());
    EXPECT_EQ(m->cameraEditor->viewpointButton->sprite, m->cameraEditor->ortographicIcon);
    m->EnableGrid(true);
    Run(0.3f);
    std::string error;
    // Kept in the build folder for a look by eye.
    EXPECT_TRUE(backend->WriteScreenshot((fs::path(VESK_BINARY_DIR) / "editor-scene.png").string(), error)) << error;

}

// Exit returns to the edit list, and Edit on the new row opens the stored
// layout without the settings panel.
TEST_F(EditorScreenshotTest, ExitReturnsToTheListAndEditReopensTheLayout)
{
    GeneralManager* m = AddAndLayOut();
    ASSERT_NE(m, nullptr);
    // Exit: the edit list again; Edit on the row opens the layout without the panel.
    ClickAt(CentreOf(Shown("ExitButton")));
    ASSERT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name() == "UI-Windows" && ShownText("Planta Este"); }, 10.0f));
    GameObject* row = ShownText("Planta Este")->transform()->parent()->gameObject();
    GameObject* edit = nullptr;
    for (Button* b : row->GetComponentsInChildren<Button>())
        if (b->gameObject()->name.find("Edit") != std::string::npos)
            edit = b->gameObject();
    ASSERT_NE(edit, nullptr);
    // The loading screen fades out first.
    ASSERT_TRUE(RunUntil([&] {
        GameObject* hit = EventSystem::RaycastUI(CentreOf(edit));
        return hit && (hit == edit || hit->transform()->IsChildOf(edit->transform()));
    }, 5.0f));
    ClickAt(CentreOf(edit));
    ASSERT_TRUE(RunUntil([&] { return SceneManager::GetActiveScene().name() == editorScene && GeneralManager::Instance(); }, 10.0f));
    Run(0.5f);
    m = GeneralManager::Instance();
    EXPECT_FALSE(m->settingsPanel->activeInHierarchy());
    EXPECT_FLOAT_EQ(m->MapWidth(), 40.0f);
    EXPECT_FLOAT_EQ(m->MapHeight(), 20.0f);
}

} // namespace
