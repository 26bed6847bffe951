#pragma once

// The whole program in a real window on a private X server, against the
// reference server on loopback, walked the way a user walks it: the pointer
// moved and clicked, keys pressed, text typed. Frames run in real time so that
// web requests can finish.

#include "app/SceneRegistry.h"
#include "editor/GeneralManager.h"
#include "engine/math/Color.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/sdl/SdlGlBackend.h"
#include "engine/render/Texture.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/hub/Managers.h"
#include "services/session/SessionManager.h"
#include "tests/app/TestHubConfig.h"
#include "tests/engine/platform/sdl/XvfbDisplay.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ReferenceServer.h"
#include "viewer/GeneralManagerUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

class RealWindowTest : public EngineTest {
protected:
    std::unique_ptr<SdlGlBackend> backend;
    std::unique_ptr<ReferenceServer> server;
    // The run's own data folder, removed at the end.
    std::filesystem::path data;

    void SetUp() override
    {
        EngineTest::SetUp();
        ResetProgramState();
        const XvfbDisplay& x = XvfbDisplay::Get();
        if (!x.ok()) {
            if (x.error().find("not installed") != std::string::npos)
                GTEST_SKIP() << x.error();
            FAIL() << x.error();
        }
        server = std::make_unique<ReferenceServer>();
        server->Start();
        std::random_device random;
        data = std::filesystem::temp_directory_path()
            / ("vesk-window-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(data);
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
        ResetProgramState();
        if (!data.empty())
            std::filesystem::remove_all(data);
    }

    // Starts the program's scene chain in the chosen edition and runs until
    // its window scene shows.
    void Start(bool viewer = false)
    {
        HubConfig config = TestHubConfig(data);
        config.settings.serverBaseAddress = server->BaseUrl();
        CommandLine commandLine;
        commandLine.viewer = viewer;
        RegisterScenes(commandLine, config);
        SceneManager::LoadScene(kStartSceneName);
        Run(7.0f);
    }

    // Frames of real time.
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
    // Screen rectangle of an object: x0, y0 (bottom-left), x1, y1.
    static std::array<int, 4> ScreenRect(GameObject* go)
    {
        Vector3 c[4];
        RectTransform::Of(go)->GetWorldCorners(c);
        return {static_cast<int>(c[0].x), static_cast<int>(c[0].y), static_cast<int>(c[2].x), static_cast<int>(c[2].y)};
    }
    // The shown object of that name, or null.
    static GameObject* Shown(const std::string& name)
    {
        for (RectTransform* rt : FindObjectsOfType<RectTransform>())
            if (rt->gameObject()->name == name && rt->gameObject()->activeInHierarchy())
                return rt->gameObject();
        return nullptr;
    }
    // The shown label with that text, or null.
    static GameObject* ShownText(const std::string& text)
    {
        for (Text* t : FindObjectsOfType<Text>())
            if (t->text() == text && t->gameObject()->activeInHierarchy())
                return t->gameObject();
        return nullptr;
    }
    // True when a click at the object's centre reaches it, one of its parts
    // or, for a caption, its control (nothing, such as the fading loading
    // screen, lies over it).
    static bool Clickable(GameObject* go)
    {
        if (!go || !go->activeInHierarchy())
            return false;
        GameObject* hit = EventSystem::RaycastUI(CentreOf(go));
        return hit
            && (hit == go || hit->transform()->IsChildOf(go->transform()) || go->transform()->IsChildOf(hit->transform()));
    }
    bool RunUntilClickable(const std::string& name, float seconds)
    {
        return RunUntil([&] { return Clickable(Shown(name)); }, seconds);
    }

    // A click of the engine's mouse button `button` (0 left, 1 right, 2 middle).
    void ClickAt(Vector2 p, int button = 0)
    {
        Input::feed().pointer = p;
        Run(0.1f);
        Input::feed().SetMouseButton(button, true);
        Input::feed().SetMouseButton(button, false);
        Run(0.1f);
    }
    // Text typed into the focused field.
    void Type(const std::string& text)
    {
        Input::feed().text = text;
        Run(0.1f);
        Input::feed().text.clear();
    }
    void Press(KeyCode key)
    {
        Input::feed().SetKey(key, true);
        Run(0.1f);
        Input::feed().SetKey(key, false);
        Run(0.1f);
    }
    void PressWithCtrl(KeyCode key)
    {
        Input::feed().SetKey(KeyCode::LEFT_CONTROL, true);
        Press(key);
        Input::feed().SetKey(KeyCode::LEFT_CONTROL, false);
        Run(0.1f);
    }
    // Clicks the field, selects what it holds and types over it.
    void Retype(GameObject* field, const std::string& text)
    {
        ClickAt(CentreOf(field));
        PressWithCtrl(KeyCode::A);
        Type(text);
    }

    // Fills in the login window and signs in, all through the pointer.
    void LogIn(const char* user, const char* password)
    {
        GameObject* userField = Shown("InputUser");
        GameObject* passwordField = Shown("InputPassword");
        GameObject* signIn = Shown("ButtonLogin");
        ASSERT_TRUE(userField && passwordField && signIn);
        ClickAt(CentreOf(userField));
        Type(user);
        ClickAt(CentreOf(passwordField));
        Type(password);
        ClickAt(CentreOf(signIn));
        Run(4.0f);
    }

    // Screen point (origin bottom-left) to the frame's pixel (rows top first),
    // clamped to the frame.
    static std::array<int, 3> Pixel(const Texture& frame, Vector2 p)
    {
        const int x = std::clamp(static_cast<int>(p.x), 0, frame.Width() - 1);
        const int y = std::clamp(frame.Height() - 1 - static_cast<int>(p.y), 0, frame.Height() - 1);
        const auto& px = frame.Pixels();
        const std::size_t i = (static_cast<std::size_t>(y) * frame.Width() + x) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }

    // Each channel of the pixel within `tolerance` of the colour's.
    static bool Near(std::array<int, 3> p, Color c, int tolerance = 40)
    {
        return std::abs(p[0] - static_cast<int>(c.r * 255)) <= tolerance
            && std::abs(p[1] - static_cast<int>(c.g * 255)) <= tolerance
            && std::abs(p[2] - static_cast<int>(c.b * 255)) <= tolerance;
    }

private:
    static void ResetProgramState()
    {
        Managers::ResetStatics();
        SessionManager::ResetStatics();
        GeneralManager::ResetCache();
        GeneralManagerUser::ResetCache();
    }
};
