#include "tests/app/EditorWindowFixture.h"

namespace {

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
    ASSERT_NO_FATAL_FAILURE(ExitAndEditAgain("Planta Este"));
    Run(0.5f);
    m = GeneralManager::Instance();
    EXPECT_FALSE(m->settingsPanel->activeInHierarchy());
    EXPECT_FLOAT_EQ(m->MapWidth(), 40.0f);
    EXPECT_FLOAT_EQ(m->MapHeight(), 20.0f);
}

} // namespace
