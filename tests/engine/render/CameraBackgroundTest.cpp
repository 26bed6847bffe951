#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBackground.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineTest.h"

namespace {

using CameraBackgroundTest = EngineTest;

// A point the real camera saw at pixel (u, v) must land, through the scene
// camera with the fitted field of view, on the screen pixel where the cover
// fit draws that frame pixel.
TEST_F(CameraBackgroundTest, AScenePointLandsWhereTheFrameShowsIt)
{
    struct Case {
        CameraIntrinsics k;
        int screenWidth, screenHeight;
    };
    const std::vector<Case> cases{
        {CameraIntrinsics::FromHorizontalFieldOfView(640, 480, 60.0f), 1280, 720},
        {CameraIntrinsics::FromHorizontalFieldOfView(640, 480, 60.0f), 720, 1280},
        {CameraIntrinsics{600.0f, 620.0f, 300.0f, 260.0f, 640, 480}, 1280, 720},
        {CameraIntrinsics{500.0f, 500.0f, 340.0f, 220.0f, 640, 480}, 1024, 768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.k.fx) + " on " + std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight));
        Screen::SetSize(c.screenWidth, c.screenHeight);
        Camera* camera = GameObject::Create("AR")->AddComponent<Camera>();
        const CoverFit fit = CameraBackground::Fit(c.k, static_cast<float>(c.screenWidth), static_cast<float>(c.screenHeight));
        camera->fieldOfView = fit.verticalFieldOfView;
        // The frame covers the screen.
        EXPECT_LE(fit.frameRect.x, 0.001f);
        EXPECT_LE(fit.frameRect.y, 0.001f);
        EXPECT_GE(fit.frameRect.x + fit.frameRect.width, c.screenWidth - 0.001f);
        EXPECT_GE(fit.frameRect.y + fit.frameRect.height, c.screenHeight - 0.001f);
        for (const Vector2 pixel : {Vector2(c.k.cx, c.k.cy), Vector2(200.0f, 150.0f), Vector2(420.0f, 330.0f)}) {
            // The real camera's ray through the pixel (y down), at 2 m, in the
            // scene camera's frame (y up).
            const float z = 2.0f;
            const Vector3 point((pixel.x - c.k.cx) / c.k.fx * z, -(pixel.y - c.k.cy) / c.k.fy * z, z);
            const Vector3 screen = camera->WorldToScreenPoint(point);
            const float expectedX = fit.frameRect.x + pixel.x / c.k.width * fit.frameRect.width;
            const float expectedY = fit.frameRect.y + (1.0f - pixel.y / c.k.height) * fit.frameRect.height;
            EXPECT_NEAR(screen.x, expectedX, 0.05f) << pixel.x << "," << pixel.y;
            EXPECT_NEAR(screen.y, expectedY, 0.05f) << pixel.x << "," << pixel.y;
        }
    }
    Screen::Reset();
}

} // namespace
