#include "app/SceneRegistry.h"
#include "editor/CameraEditor.h"
#include "editor/GeneralManager.h"
#include "engine/input/Input.h"
#include "engine/io/FileDialog.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/sdl/SdlGlBackend.h"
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
#include "tests/engine/platform/sdl/XvfbDisplay.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ReferenceServer.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path PackageFolder()
{
    if (const char* env = std::getenv("VESK_PACKAGE_DIR"); env && *env)
        return env;
    return VESK_PACKAGE_DIR_DEFAULT;
}

// The editor edition in a real window on a private X server, with the
// desktop's own file dialog, walked by pointer and keys: a new
// configuration, a floor picture chosen in the dialog, the map sized from
// two marks on it, then Exit and Edit.
class FloorPictureScreenshotTest : public EngineTest {
protected:
    std::unique_ptr<SdlGlBackend> backend;
    std::unique_ptr<ReferenceServer> server;
    fs::path data;
    fs::path pictures;

    void SetUp() override
    {
        EngineTest::SetUp();
        Managers::ResetStatics();
        SessionManager::ResetStatics();
        GeneralManager::ResetCache();
        const XvfbDisplay& x = XvfbDisplay::Get();
        if (!x.ok()) {
            if (x.error().find("not installed") != std::string::npos)
                GTEST_SKIP() << x.error();
            FAIL() << x.error();
        }
        server = std::make_unique<ReferenceServer>();
        server->Start();
        std::random_device random;
        data = fs::temp_directory_path() / ("vesk-floorpic-shot-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        pictures = data / "pictures";
        fs::create_directories(pictures / "older plans");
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

        SdlGlOptions options;
        options.hidden = true;
        backend = std::make_unique<SdlGlBackend>(options);
        std::string error;
        ASSERT_TRUE(backend->Open(error)) << error;
    }
    void TearDown() override
    {
        if (backend)
            backend->Close();
        EngineTest::TearDown();
        FileDialog::Reset();
        GeneralManager::ResetCache();
        Managers::ResetStatics();
        SessionManager::ResetStatics();
        if (!data.empty())
            fs::remove_all(data);
    }

    void Run(float seconds)
    {
        const int frames = static_cast<int>(seconds * 30.0f);
        for (int i = 0; i < frames; ++i) {
            backend->PumpEvents();
            FrameLoop::RunFrame(1.0f / 30.0f);
            backend->Present();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    bool RunUntil(const std::function<bool()>& done, float seconds)
    {
        for (float t = 0; t < seconds; t += 0.1f) {
            if (done())
                return true;
            Run(0.1f);
        }
        return done();
    }
    static Vector2 CentreOf(GameObject* go)
    {
        Vector3 corners[4];
        RectTransform::Of(go)->GetWorldCorners(corners);
        return Vector2((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
    }
    void ClickAt(Vector2 p, int button = 0)
    {
        Input::feed().pointer = p;
        Run(0.1f);
        Input::feed().SetMouseButton(button, true);
        Input::feed().SetMouseButton(button, false);
        Run(0.2f);
    }
    // Clicks `go` after checking that the pointer reaches it there.
    void Click(GameObject* go)
    {
        ASSERT_NE(go, nullptr);
        // The loading screen may still be fading out.
        ASSERT_TRUE(RunUntil([go] {
            GameObject* hit = EventSystem::RaycastUI(CentreOf(go));
            return hit && (hit == go || hit->transform()->IsChildOf(go->transform()));
        }, 5.0f)) << go->name << " cannot be reached";
        ClickAt(CentreOf(go));
    }
    static GameObject* Shown(const std::string& name)
    {
        for (RectTransform* rt : FindObjectsOfType<RectTransform>())
            if (rt->gameObject()->name == name && rt->gameObject()->activeInHierarchy())
                return rt->gameObject();
        return nullptr;
    }
    static GameObject* ShownText(const std::string& text)
    {
        for (Text* t : FindObjectsOfType<Text>())
            if (t->text() == text && t->gameObject()->activeInHierarchy())
                return t->gameObject();
        return nullptr;
    }
    void Type(GameObject* field, const std::string& text)
    {
        Click(field);
        for (int i = 0; i < 8; ++i) {
            Input::feed().SetKey(KeyCode::BACKSPACE, true);
            Run(0.04f);
            Input::feed().SetKey(KeyCode::BACKSPACE, false);
            Run(0.04f);
        }
        Input::feed().text = text;
        Run(0.1f);
        Input::feed().SetKey(KeyCode::RETURN, true);
        Run(0.05f);
        Input::feed().SetKey(KeyCode::RETURN, false);
        Run(0.1f);
    }

    // The colour on screen where the floor point (x, 0, z) is drawn.
    std::array<int, 3> FloorPixel(GeneralManager* m, float x, float z)
    {
        Camera* camera = m->cameraEditor->currentActiveCamera.get();
        const Vector3 s = camera->WorldToScreenPoint(Vector3(x, 0.0f, z));
        Texture frame = backend->ReadFrame();
        const int px = std::clamp(static_cast<int>(s.x), 0, frame.Width() - 1);
        const int py = std::clamp(frame.Height() - 1 - static_cast<int>(s.y), 0, frame.Height() - 1);
        const std::size_t i = (static_cast<std::size_t>(py) * frame.Width() + px) * 4;
        return {frame.Pixels()[i], frame.Pixels()[i + 1], frame.Pixels()[i + 2]};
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

    const std::string editorScene = SceneNames().editorSceneName;

    // Logs in, adds "Planta Sur" and confirms its settings at 40 x 20.
    void AddAndLayOut()
    {
        HubConfig config;
        config.dataFolder = data;
        config.packageFolder = PackageFolder();
        config.settings.serverBaseAddress = server->BaseUrl();
        config.settings.passPhrase = "pass phrase for tests";
        config.settings.salt = "0123456789abcdef";
        config.settings.initialisationVector = "fedcba9876543210";
        RegisterScenes(CommandLine(), config);
        SceneManager::LoadScene(kStartSceneName);
        Run(7.0f);
        ASSERT_EQ(SceneManager::GetActiveScene().name(), "UI-Windows");
        Click(Shown("InputUser"));
        Input::feed().text = ReferenceServer::EDITOR_EMAIL;
        Run(0.1f);
        Click(Shown("InputPassword"));
        Input::feed().text = ReferenceServer::EDITOR_PASSWORD;
        Run(0.1f);
        Click(Shown("ButtonLogin"));
        ASSERT_TRUE(RunUntil([] { return ShownText("Norte") != nullptr; }, 8.0f));
        ClickAt(CentreOf(ShownText("Norte")));
        ASSERT_TRUE(RunUntil([] { return ShownText("Cliente Once") != nullptr; }, 3.0f));
        ClickAt(CentreOf(ShownText("Cliente Once")));
        ASSERT_TRUE(RunUntil([] { return Shown("AddButton") != nullptr; }, 3.0f));
        Click(Shown("AddButton"));
        ASSERT_TRUE(RunUntil([] { return Shown("NameInputField") != nullptr; }, 3.0f));
        Run(1.0f);
        Type(Shown("NameInputField"), "Planta Sur");
        Click(Shown("CreateButton"));
        ASSERT_TRUE(RunUntil([&] { return SceneManager::GetActiveScene().name() == editorScene && GeneralManager::Instance(); }, 10.0f));
        Run(0.5f);
        for (auto [field, value] : {std::pair{"BlockLengthInputField", "12"}, {"BlocksPerRackInputField", "4"},
                                    {"RackLevelsInputField", "3"}, {"RackRowsInputField", "10"},
                                    {"MapWidthInputField", "40"}, {"MapHeightInputField", "20"}})
            Type(Shown(field), value);
        Click(Shown("SaveButton"));
        ASSERT_FALSE(GeneralManager::Instance()->settingsPanel->activeInHierarchy());
    }
};

TEST_F(FloorPictureScreenshotTest, APlanChosenInOurDialogLiesOnTheFloorAndSizesTheMap)
{
    AddAndLayOut();
    if (HasFatalFailure())
        return;
    GeneralManager* m = GeneralManager::Instance();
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
    Type(Shown("DistanceInputField"), "10");
    Click(Shown("ApplyButton"));
    EXPECT_NEAR(m->MapWidth(), 20.02f, 0.05f);
    EXPECT_NEAR(m->MapHeight(), 10.01f, 0.05f);
    ASSERT_TRUE(RunUntil([] { return Shown("MapWidthInputField") != nullptr; }, 2.0f));
    Click(Shown("SaveButton"));
    Click(Shown("YesButton"));
    ASSERT_FALSE(m->settingsPanel->activeInHierarchy());
    EXPECT_FLOAT_EQ(m->floor->transform()->localScale.x, m->MapWidth());

    // Exit, then Edit on the row: the plan is still on the floor of the stored 20 x 10 map.
    Click(Shown("ExitButton"));
    ASSERT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name() == "UI-Windows" && ShownText("Planta Sur"); }, 10.0f));
    GameObject* row = ShownText("Planta Sur")->transform()->parent()->gameObject();
    GameObject* edit = nullptr;
    for (Button* b : row->GetComponentsInChildren<Button>())
        if (b->gameObject()->name.find("Edit") != std::string::npos)
            edit = b->gameObject();
    Click(edit);
    ASSERT_TRUE(RunUntil([&] { return SceneManager::GetActiveScene().name() == editorScene && GeneralManager::Instance(); }, 10.0f));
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
