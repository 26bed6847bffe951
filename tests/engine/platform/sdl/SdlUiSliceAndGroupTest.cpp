/*
 * Draws overlay UI through the SDL/GL backend and checks single pixels of the picture read back,
 * first for nine-slice scaling and then for nested group alpha. Both tests build their objects
 * under a canvas with one unit per pixel, call Step to run and present a frame, and only then read
 * it. Rects and Pixel both count from the lower-left corner, so layout numbers and probe positions
 * compare directly.
 */
#include "tests/engine/platform/sdl/SdlWindowTest.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// A constant-scale overlay canvas (one canvas unit per pixel).
GameObject* CanvasRoot()
{
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>()->scaleWithScreenSize = false;
    return root;
}

// Coinciding anchors make sizeDelta the full size, and the zero pivot makes (x, y) the lower-left
// corner. These are screen pixels as long as the parent's own lower-left corner is at the screen
// origin, as with the canvas or a child stretched over it.
Image* ImageAt(GameObject* parent, float x, float y, float w, float h)
{
    GameObject* go = GameObject::Create("Image", parent->transform());
    RectTransform* rt = RectTransform::Get(go);
    rt->anchorMin = rt->anchorMax = Vector2(0.0f);
    rt->pivot = Vector2(0.0f);
    rt->anchoredPosition = Vector2(x, y);
    rt->sizeDelta = Vector2(w, h);
    return go->AddComponent<Image>();
}

// 12 x 12 pixels cut at 4: red corners (the top-left one yellow), green edges, blue centre.
std::shared_ptr<Texture> NineSlicePicture()
{
    std::vector<std::uint8_t> pixels;
    for (int row = 0; row < 12; ++row)
        for (int col = 0; col < 12; ++col) {
            // Rows and columns 0-3 and 8-11 are the border bands. Row 0, column 5 is in only one
            // band, so it is a green edge; row 5, column 5 is in neither and is blue.
            const bool edgeX = col < 4 || col >= 8, edgeY = row < 4 || row >= 8;
            std::uint8_t r = 0, g = 0, b = 0;
            if (edgeX && edgeY) {
                r = 255;
                g = row < 4 && col < 4 ? 255 : 0; // row 0 is the picture's top
            } else if (edgeX || edgeY) {
                g = 255;
            } else {
                b = 255;
            }
            pixels.insert(pixels.end(), {r, g, b, 255});
        }
    return std::make_shared<Texture>(12, 12, std::move(pixels));
}

// Eight steps of slack per channel absorb rounding: half of white is 127.5, and 120 to 136 all
// pass for an expected 128.
bool Is(std::array<int, 3> p, int r, int g, int b)
{
    return std::abs(p[0] - r) <= 8 && std::abs(p[1] - g) <= 8 && std::abs(p[2] - b) <= 8;
}

TEST_F(SdlWindowTest, ASlicedImageKeepsItsCornersAndStretchesEdgesAndCentre)
{
    GameObject* root = CanvasRoot();
    Image* image = ImageAt(root, 40, 40, 160, 100);
    image->sprite = Sprite::FromTexture(NineSlicePicture());
    // The border matches the bands of the picture. On the 160 x 100 image at (40, 40) the left
    // corners cover x 40-43 and the right ones x 196-199.
    image->sprite->border = Vector4(4.0f);
    image->type = Image::Type::SLICED;
    Step();
    Texture frame = backend->ReadFrame();
    EXPECT_TRUE(Is(Pixel(frame, 42, 42), 255, 0, 0)) << "lower-left corner";
    EXPECT_TRUE(Is(Pixel(frame, 197, 42), 255, 0, 0)) << "lower-right corner";
    EXPECT_TRUE(Is(Pixel(frame, 197, 137), 255, 0, 0)) << "upper-right corner";
    EXPECT_TRUE(Is(Pixel(frame, 42, 137), 255, 255, 0)) << "upper-left corner, the picture's top-left";
    // The edges begin four pixels in from the corners (a stretched corner would still be red here).
    EXPECT_TRUE(Is(Pixel(frame, 80, 42), 0, 255, 0)) << "bottom edge";
    // Plain stretching would make the corner 4/12 of 100, about 33 pixels high, so y 60 would
    // still be red.
    EXPECT_TRUE(Is(Pixel(frame, 42, 60), 0, 255, 0)) << "left edge";
    EXPECT_TRUE(Is(Pixel(frame, 120, 137), 0, 255, 0)) << "top edge";
    EXPECT_TRUE(Is(Pixel(frame, 197, 90), 0, 255, 0)) << "right edge";
    EXPECT_TRUE(Is(Pixel(frame, 120, 90), 0, 0, 255)) << "centre";
    EXPECT_TRUE(Is(Pixel(frame, 38, 90), 0, 0, 0)) << "outside";
}

TEST_F(SdlWindowTest, CanvasGroupsFadeWhatLiesBelowThem)
{
    GameObject* root = CanvasRoot();
    GameObject* outer = GameObject::Create("Outer", root->transform());
    // Filling the canvas keeps the children's positions equal to screen pixels.
    RectTransform::Get(outer)->Stretch();
    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* faded = ImageAt(outer, 20, 20, 60, 60);
    faded->color = Vector4(1.0f);
    Image* twice = ImageAt(outer, 100, 20, 60, 60);
    twice->color = Vector4(1.0f);
    // Nested groups multiply: 0.5 * 0.5 = 0.25, and 0.25 * 255 is about 64.
    twice->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* own = ImageAt(outer, 180, 20, 60, 60);
    own->color = Vector4(1.0f);
    auto* ignoring = own->gameObject()->AddComponent<CanvasGroup>();
    ignoring->ignoreParentGroups = true;
    Step();
    Texture frame = backend->ReadFrame();
    EXPECT_TRUE(Is(Pixel(frame, 50, 50), 128, 128, 128)) << Pixel(frame, 50, 50)[0];
    EXPECT_TRUE(Is(Pixel(frame, 130, 50), 64, 64, 64)) << Pixel(frame, 130, 50)[0];
    EXPECT_TRUE(Is(Pixel(frame, 210, 50), 255, 255, 255)) << Pixel(frame, 210, 50)[0];

    // A parent at zero must hide its ordinary children yet still let the image that ignores parent
    // groups be drawn.
    outer->GetComponent<CanvasGroup>()->alpha = 0.0f;
    Step();
    frame = backend->ReadFrame();
    EXPECT_TRUE(Is(Pixel(frame, 50, 50), 0, 0, 0));
    EXPECT_TRUE(Is(Pixel(frame, 210, 50), 255, 255, 255));
}

} // namespace
