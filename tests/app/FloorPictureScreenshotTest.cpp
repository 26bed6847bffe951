#include "editor/CameraEditor.h"
#include "editor/GeneralManager.h"
#include "engine/input/Input.h"
#include "engine/io/FileDialog.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/scene/Find.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/hub/Managers.h"
#include "services/hub/SceneNames.h"
#include "services/look/FileBrowserDialog.h"
#include "services/session/SessionManager.h"
#include "tests/app/EditorWindowFixture.h"
#include "tests/support/ReferenceServer.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// The floor picture in a real window: our own file dialog opens on a folder
// of the test's, the plan chosen there lies on the floor and sizes the map
// from two marks, and comes back with the layout.
class FloorPictureScreenshotTest : public EditorScreenshotTest {
protected:
    std::filesystem::path pictures;

    void SetUp() override
    {
        EditorScreenshotTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        pictures = data / "pictures";
        std::filesystem::create_directories(pictures / "older plans");
        // A plan of two halves: red on the left, blue on the right.
        std::vector<std::uint8_t> rgba(400 * 200 * 4);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x) {
                std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * 400 + x) * 4];
                p[0] = x < 200 ? 220 : 30;
                p[1] = 30;
                p[2] = x < 200 ? 30 : 220;
                p[3] = 255;
            }
        const std::vector<std::uint8_t> png = Texture(400, 200, std::move(rgba)).EncodePNG();
        std::ofstream(pictures / "site plan #1.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        std::ofstream(pictures / "notes.txt") << "not a picture";
        FileDialog::SetCurrent(std::make_shared<FileBrowserDialog>(pictures));
    }
    void TearDown() override
    {
        FileDialog::Reset();
        EditorScreenshotTest::TearDown();
    }

    // Clicks `go` once the pointer reaches it there.
    void Click(GameObject* go)
    {
        ASSERT_NE(go, nullptr);
        ASSERT_TRUE(RunUntil([go] { return Clickable(go); }, 5.0f)) << go->name << " cannot be reached";
        ClickAt(CentreOf(go));
    }

    // The colour on screen where the floor point (x, 0, z) is drawn.
    std::array<int, 3> FloorPixel(GeneralManager* m, float x, float z)
    {
        Camera* camera = m->cameraEditor->currentActiveCamera.get();
        const Vector3 s = camera->WorldToScreenPoint(Vector3(x, 0.0f, z));
        return Pixel(backend->ReadFrame(), Vector2(s.x, s.y));
    }
    static bool Reddish(std::array<int, 3> p) { return p[0] > p[2] + 60 && p[0] > p[1] + 60; }
    static bool Bluish(std::array<int, 3> p) { return p[2] > p[0] + 60 && p[2] > p[1] + 60; }
    // Both halves of the plan show on the floor, one on each side of its centre line.
    void ExpectBothColours(GeneralManager* m, float mapWidth)
    {
        const auto left = FloorPixel(m, -mapWidth / 4, 0.0f);
        const auto right = FloorPixel(m, mapWidth / 4, 0.0f);
        EXPECT_TRUE((Reddish(left) && Bluish(right)) || (Bluish(left) && Reddish(right)))
            << left[0] << "," << left[1] << "," << left[2] << " / " << right[0] << "," << right[1] << "," << right[2];
    }
};

TEST_F(FloorPictureScreenshotTest, APlanChosenInOurDialogLiesOnTheFloorAndSizesTheMap)
{
    GeneralManager* m = AddAndLayOut();
    ASSERT_NE(m, nullptr);

    // The picture button opens our dialog on the test's folder: its sub-folder, then the plan; no text file.
    Click(Shown("LoadImageButton"));
    ASSERT_TRUE(RunUntil([] { return Shown("FileBrowserDialog") != nullptr; }, 2.0f));
    EXPECT_EQ(ShownText(pictures.string()) != nullptr, true) << "the dialog shows its folder";
    EXPECT_NE(ShownText("older plans/"), nullptr);
    EXPECT_EQ(ShownText("notes.txt"), nullptr);
    Click(ShownText("site plan #1.png")->transform()->parent()->gameObject());
    Click(Shown("ConfirmButton"));
    ASSERT_TRUE(RunUntil([m] { return m->floorTexture != nullptr; }, 3.0f));
    Run(0.3f);
    EXPECT_EQ(Shown("FileBrowserDialog"), nullptr);
    EXPECT_EQ(m->floorTexture->Width(), 400);
    Input::feed().pointer = Vector2(900.0f, 400.0f);
    Run(0.3f);
    ExpectBothColours(m, 40.0f);

    // The settings again, the reference option, two marks, their distance, Apply.
    Click(Shown("SettingsButton"));
    Click(Shown("MapSizeSettingDropdown"));
    GameObject* option = ShownText(m->dropdownOptionData1);
    ASSERT_NE(option, nullptr);
    Click(option->transform()->parent()->gameObject());
    ASSERT_TRUE(RunUntil([] { return Shown("ReferenceImage") != nullptr; }, 2.0f));
    Run(0.2f);
    Vector3 c[4];
    RectTransform::Of(Shown("ReferenceImage"))->GetWorldCorners(c);
    const float perPixel = (c[2].x - c[0].x) / 400.0f;
    const Vector2 centre((c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2);
    // 199.8 picture pixels apart: 10 m then make a 20.02 x 10.01 map, 20 x 10 once stored in whole metres.
    ClickAt(centre - Vector2(99.9f * perPixel, 0.0f), 0);
    ClickAt(centre + Vector2(99.9f * perPixel, 0.0f), 1);
    Enter(Shown("DistanceInputField"), "10");
    Click(Shown("ApplyButton"));
    EXPECT_NEAR(m->MapWidth(), 20.02f, 0.05f);
    EXPECT_NEAR(m->MapHeight(), 10.01f, 0.05f);
    ASSERT_TRUE(RunUntil([] { return Shown("MapWidthInputField") != nullptr; }, 2.0f));
    Click(Shown("SaveButton"));
    // The warning is a dialog of its own: the settings behind it take no
    // click until it is answered.
    ASSERT_NE(Shown("YesButton"), nullptr);
    EXPECT_FALSE(Clickable(Shown("SaveButton")));
    EXPECT_FALSE(Clickable(Shown("MapWidthInputField")));
    Click(Shown("YesButton"));
    ASSERT_FALSE(m->settingsPanel->activeInHierarchy());
    EXPECT_FLOAT_EQ(m->floor->transform()->localScale.x, m->MapWidth());

    // Exit, then Edit on the row: the plan is still on the floor of the stored 20 x 10 map.
    Click(Shown("ExitButton"));
    ASSERT_TRUE(RunUntilTheListShows("Planta Este"));
    GameObject* edit = EditButtonOfRow("Planta Este");
    Click(edit);
    ASSERT_TRUE(RunUntilTheEditorOpens());
    Run(1.0f);
    m = GeneralManager::Instance();
    EXPECT_FALSE(m->settingsPanel->activeInHierarchy());
    ASSERT_NE(m->floorTexture, nullptr);
    EXPECT_EQ(m->floorTexture->Width(), 400);
    EXPECT_FLOAT_EQ(m->MapWidth(), 20.0f);
    EXPECT_FLOAT_EQ(m->MapHeight(), 10.0f);
    Input::feed().pointer = Vector2(900.0f, 400.0f);
    Run(0.3f);
    ExpectBothColours(m, 20.0f);
    std::string error;
    // Kept in the build folder for a look by eye.
    EXPECT_TRUE(backend->WriteScreenshot((fs::path(VESK_BINARY_DIR) / "floor-picture.png").string(), error)) << error;
}

} // namespace
