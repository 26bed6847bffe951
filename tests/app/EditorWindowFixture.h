#pragma once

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

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;


inline fs::path PackageFolder()
{
    if (const char* env = std::getenv("VESK_PACKAGE_DIR"); env && *env)
        return env;
    return VESK_PACKAGE_DIR_DEFAULT;
}

// The whole editor edition in a real window on a private X server, walked by
// pointer and keys: log in, open a zone and a client, add a configuration,
// lay out its settings, look at the floor, leave and come back through Edit.
class EditorScreenshotTest : public EngineTest {
protected:
    std::unique_ptr<SdlGlBackend> backend;
    std::unique_ptr<ReferenceServer> server;
    fs::path data;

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
        data = fs::temp_directory_path() / ("vesk-editor-shot-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        fs::create_directories(data);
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
        GeneralManager::ResetCache();
        Managers::ResetStatics();
        SessionManager::ResetStatics();
        if (!data.empty())
            fs::remove_all(data);
    }

    void Start()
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
    // Runs until `done` holds, at most `seconds`.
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
    void ClickAt(Vector2 p)
    {
        Input::feed().pointer = p;
        Run(0.1f);
        Input::feed().SetMouseButton(0, true);
        Input::feed().SetMouseButton(0, false);
        Run(0.2f);
    }
    // The shown object of that name, or null.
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
        ClickAt(CentreOf(field));
        // Clear what is there, then type.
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
    void Key(KeyCode key)
    {
        Input::feed().SetKey(key, true);
        Run(0.05f);
        Input::feed().SetKey(key, false);
        Run(0.1f);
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
        Start();
        ASSERT_EQ(SceneManager::GetActiveScene().name(), "UI-Windows");
        // Log in.
        GameObject* user = Shown("InputUser");
        GameObject* password = Shown("InputPassword");
        GameObject* signIn = Shown("ButtonLogin");
        ASSERT_TRUE(user && password && signIn);
        ClickAt(CentreOf(user));
        Input::feed().text = ReferenceServer::EDITOR_EMAIL;
        Run(0.1f);
        ClickAt(CentreOf(password));
        Input::feed().text = ReferenceServer::EDITOR_PASSWORD;
        Run(0.1f);
        ClickAt(CentreOf(signIn));
        ASSERT_TRUE(RunUntil([] { return ShownText("Norte") != nullptr; }, 8.0f));

        // A zone, a client, then Add.
        ClickAt(CentreOf(ShownText("Norte")));
        ASSERT_TRUE(RunUntil([] { return ShownText("Cliente Once") != nullptr; }, 3.0f));
        ClickAt(CentreOf(ShownText("Cliente Once")));
        ASSERT_TRUE(RunUntil([] { return Shown("AddButton") != nullptr; }, 3.0f));
        ClickAt(CentreOf(Shown("AddButton")));
        ASSERT_TRUE(RunUntil([] { return Shown("NameInputField") != nullptr; }, 3.0f));
        Run(1.0f);
        Type(Shown("NameInputField"), "Planta Este");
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
            Type(Shown(field), value);
        EXPECT_FLOAT_EQ(m->MapWidth(), 40.0f);
        EXPECT_FLOAT_EQ(m->MapHeight(), 20.0f);
        ClickAt(CentreOf(Shown("SaveButton")));
        ASSERT_FALSE(m->settingsPanel->activeInHierarchy());
        result = m;
    }

public:
    static std::array<int, 3> Pixel(const Texture& frame, Vector2 p)
    {
        int x = std::clamp(static_cast<int>(p.x), 0, frame.Width() - 1);
        int y = std::clamp(frame.Height() - 1 - static_cast<int>(p.y), 0, frame.Height() - 1);
        const auto& px = frame.Pixels();
        std::size_t i = (static_cast<std::size_t>(y) * frame.Width() + x) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
    static bool Near(std::array<int, 3> p, Color c, int tolerance = 40)
    {
        return std::abs(p[0] - static_cast<int>(c.r * 255)) <= tolerance
            && std::abs(p[1] - static_cast<int>(c.g * 255)) <= tolerance
            && std::abs(p[2] - static_cast<int>(c.b * 255)) <= tolerance;
    }
};
