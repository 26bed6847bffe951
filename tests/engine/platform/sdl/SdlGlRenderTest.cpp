#include "tests/engine/platform/sdl/SdlWindowTest.h"

#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveFactory.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/platform/sdl/TestPanel.h"

#include <cstdlib>
#include <filesystem>

namespace {

// Screen pixel of a world point through the camera.
struct ScreenPoint {
    int x, y;
};

GameObject* Cube(const char* name, Vector3 position, Color color, bool transparent = false)
{
    GameObject* go = PrimitiveFactory::CreateCube(name);
    go->transform()->localPosition = position;
    auto material = go->GetComponent<MeshRenderer>()->material();
    material->color = color;
    material->SetTransparent(transparent);
    return go;
}

class SdlGlRenderTest : public SdlWindowTest {
protected:
    Camera* camera = nullptr;

    void BuildScene()
    {
        GameObject* eye = GameObject::Create("Main Camera");
        eye->tag = "MainCamera";
        eye->transform()->localPosition = Vector3(0, 0, -10);
        camera = eye->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SOLID_COLOR;
        camera->backgroundColor = Color(0.2f, 0.3f, 0.4f);
        // A yellow line across the picture, drawn after the camera.
        camera->onPostRender.AddListener([](Camera* c) {
            c->postRenderLines.Add({-20, -0.2f, 0}, {20, -0.2f, 0}, Color(1, 1, 0));
        });

        Cube("Red", {-2.5f, 1.5f, 0}, Color(1, 0, 0));
        Cube("Green", {0, 1.5f, 0}, Color(0, 1, 0));
        Cube("Blue", {2.5f, 1.5f, 0}, Color(0, 0, 1));
        // Half-transparent yellow in front of the blue cube.
        Cube("Glass", {2.5f, 1.5f, -2}, Color(1, 1, 0, 0.5f), true);
        // A cube on a layer the camera does not see.
        GameObject* hidden = Cube("Hidden", {0, -1.2f, -1}, Color(1, 0, 1));
        hidden->layer = 9;
        camera->cullingMask = ~Layers::MaskOf(9);

        // A 2 x 2 picture: red, green on the top row; blue, white below.
        auto picture = std::make_shared<Texture>(
            2, 2, std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
        GameObject* quad = PrimitiveFactory::CreateQuad("Picture");
        quad->transform()->localPosition = Vector3(-2.5f, -2.0f, 0);
        quad->transform()->localScale = Vector3(2.0f);
        quad->GetComponent<MeshRenderer>()->material()->mainTexture = picture;
        // The same picture's right half stretched over a second quad.
        GameObject* half = PrimitiveFactory::CreateQuad("Half");
        half->transform()->localPosition = Vector3(2.5f, -2.0f, 0);
        half->transform()->localScale = Vector3(2.0f);
        auto m = half->GetComponent<MeshRenderer>()->material();
        m->mainTexture = picture;
        m->mainTextureScale = Vector2(0.5f, 1.0f);
        m->mainTextureOffset = Vector2(0.5f, 0.0f);

        BuildTestPanel();
    }

    ScreenPoint At(Vector3 world) const
    {
        Vector3 s = camera->WorldToScreenPoint(world);
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }
};

TEST_F(SdlGlRenderTest, DrawsCubesTransparencyTexturesAndUi)
{
    BuildScene();
    Step();
    Step();
    Texture frame = backend->ReadFrame();
    ASSERT_EQ(frame.Width(), kWidth);
    ASSERT_EQ(frame.Height(), kHeight);
    if (const char* keep = std::getenv("VESK_KEEP_SCREENSHOT")) {
        std::string error;
        EXPECT_TRUE(backend->WriteScreenshot(keep, error)) << error;
    }

    auto near = [](std::array<int, 3> px, std::array<int, 3> want) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(px[i] - want[i]) > 12)
                return false;
        return true;
    };
    // The background where nothing is drawn.
    EXPECT_TRUE(near(Pixel(frame, 5, kHeight - 5), {51, 77, 102}));
    // The front faces of the lit cubes: one channel only, dimmed by the light's angle.
    auto red = Pixel(frame, At({-2.5f, 1.5f, -0.5f}).x, At({-2.5f, 1.5f, -0.5f}).y);
    EXPECT_GT(red[0], 150);
    EXPECT_LT(red[1], 10);
    EXPECT_LT(red[2], 10);
    auto green = Pixel(frame, At({0, 1.5f, -0.5f}).x, At({0, 1.5f, -0.5f}).y);
    EXPECT_GT(green[1], 150);
    EXPECT_LT(green[0], 10);
    // Blue behind half-transparent yellow: both show.
    auto blended = Pixel(frame, At({2.5f, 1.5f, -2.5f}).x, At({2.5f, 1.5f, -2.5f}).y);
    EXPECT_GT(blended[0], 60);
    EXPECT_LT(blended[0], 150);
    EXPECT_GT(blended[2], 40);
    EXPECT_LT(blended[2], 150);
    // The culled cube leaves the background.
    auto culled = At({0, -1.2f, -1.5f});
    EXPECT_TRUE(near(Pixel(frame, culled.x, culled.y), {51, 77, 102}));

    // The post-render line crosses the middle column.
    auto line = At({0, -0.2f, 0});
    bool yellow = false;
    for (int y = line.y - 1; y <= line.y + 1; ++y) {
        auto px = Pixel(frame, line.x, y);
        yellow = yellow || (px[0] > 200 && px[1] > 200 && px[2] < 60);
    }
    EXPECT_TRUE(yellow);

    // The picture keeps its top row up; the second quad shows the right half.
    auto topLeft = At({-3.0f, -1.5f, 0}), bottomRight = At({-2.0f, -2.5f, 0});
    auto tl = Pixel(frame, topLeft.x, topLeft.y);
    EXPECT_GT(tl[0], 150);
    EXPECT_LT(tl[1] + tl[2], 20);
    auto br = Pixel(frame, bottomRight.x, bottomRight.y);
    EXPECT_GT(std::min({br[0], br[1], br[2]}), 150);
    // u 0.5 of the quad samples u 0.75 of the picture: the right column's centre.
    auto halfLeftTop = At({2.5f, -1.5f, 0});
    auto h = Pixel(frame, halfLeftTop.x, halfLeftTop.y);
    EXPECT_GT(h[1], 150); // green, the top row's right texel
    EXPECT_LT(h[0] + h[2], 20);

    // The panel is near-white at its corner and has dark glyph pixels inside.
    EXPECT_TRUE(near(Pixel(frame, 103, 13), {242, 242, 242}));
    int dark = 0;
    for (int y = 10; y < 50; ++y)
        for (int x = 100; x < 220; ++x)
            if (Pixel(frame, x, y)[0] < 100)
                ++dark;
    EXPECT_GT(dark, 40);
    EXPECT_LT(dark, 120 * 40 / 2);

    // Opaque cubes share one instanced draw per mesh and picture.
    EXPECT_LT(backend->stats().drawCalls, 10);
}

TEST_F(SdlGlRenderTest, WritesTheLastFrameAsPng)
{
    BuildScene();
    std::string error;
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("sdl-shot-" + std::to_string(::getpid()) + ".png");
    EXPECT_FALSE(backend->WriteScreenshot(file.string(), error)); // nothing drawn yet
    Step();
    ASSERT_TRUE(backend->WriteScreenshot(file.string(), error)) << error;
    Texture loaded;
    auto size = std::filesystem::file_size(file);
    std::vector<std::uint8_t> bytes(size);
    FILE* f = std::fopen(file.string().c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fread(bytes.data(), 1, size, f), size);
    std::fclose(f);
    std::filesystem::remove(file);
    loaded.LoadImage(bytes);
    Texture frame = backend->ReadFrame();
    EXPECT_EQ(loaded.Width(), kWidth);
    EXPECT_EQ(loaded.Pixels(), frame.Pixels());
}

} // namespace

namespace {

TEST_F(SdlWindowTest, MasksClipAndRichTextKeepsItsColours)
{
    BuildMaskedPanelAndRichLabel();
    Step();
    Texture frame = backend->ReadFrame();
    // Inside the viewport the white content shows; just outside it (where the
    // content also reaches) the empty screen does.
    EXPECT_EQ(Pixel(frame, 25, 105), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(Pixel(frame, 115, 155), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(Pixel(frame, 125, 105), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(Pixel(frame, 25, 165), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(Pixel(frame, 15, 105), (std::array<int, 3>{0, 0, 0}));
    // The label: red glyphs on its left, blue ones after them.
    int red = 0, blue = 0, redAfterBlue = 0;
    int firstBlueX = kWidth;
    for (int x = 20; x < 300; ++x)
        for (int y = 180; y < 230; ++y) {
            auto p = Pixel(frame, x, y);
            if (p[0] > 150 && p[2] < 60) {
                ++red;
                if (x > firstBlueX)
                    ++redAfterBlue;
            }
            if (p[2] > 150 && p[0] < 60) {
                ++blue;
                firstBlueX = std::min(firstBlueX, x);
            }
        }
    EXPECT_GT(red, 30);
    EXPECT_GT(blue, 30);
    EXPECT_EQ(redAfterBlue, 0);
}

} // namespace

namespace {

TEST_F(SdlWindowTest, AFocusedInputFieldShowsABlinkingCaret)
{
    GameObject* field = BuildFocusedInputField();
    Step(); // frame time 0.1 s: the caret is on
    Texture on = backend->ReadFrame();
    int x = FocusedFieldCaretX(field);
    auto darkColumn = [&](const Texture& t) {
        int dark = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int y = 22; y < 58; ++y)
                if (Pixel(t, x + dx, y)[0] < 80)
                    ++dark;
        return dark;
    };
    EXPECT_GT(darkColumn(on), 15);
    Frame(0.5f); // 0.6 s: off
    backend->Render();
    EXPECT_EQ(darkColumn(backend->ReadFrame()), 0);
}

} // namespace
