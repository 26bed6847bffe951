#include "tests/viewer/ViewerFixture.h"

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"

#include <cmath>

namespace {

class CameraViewerTest : public ViewerTest {
protected:
    CameraViewer& OpenCamera(int w = 400, int h = 400)
    {
        GeneralManagerUser& m = Open(Store(SerializeSaveData(Layout(w, h))));
        return *m.cameraViewer;
    }
    // Two fingers moved since the last frame: now at p0 and p1, moved by d0 and d1.
    static std::vector<Touch> Two(Vector2 p0, Vector2 d0, Vector2 p1, Vector2 d1)
    {
        return {Finger(0, p0, TouchPhase::MOVED, 1, d0), Finger(1, p1, TouchPhase::MOVED, 1, d1)};
    }
    // Fingers apart along x by `before` pixels, then by `after`.
    static std::vector<Touch> Pinch(float before, float after)
    {
        const Vector2 c(960, 540);
        const float move = (after - before) * 0.5f;
        return Two(c - Vector2(after * 0.5f, 0), Vector2(-move, 0), c + Vector2(after * 0.5f, 0), Vector2(move, 0));
    }
    // Fingers 200 px apart, their line turned from `from` to `to` degrees.
    static std::vector<Touch> Turn(float from, float to)
    {
        const Vector2 c(960, 540);
        auto at = [&](float deg) {
            const float r = glm::radians(deg);
            return Vector2(std::cos(r), std::sin(r)) * 100.0f;
        };
        return Two(c - at(to), at(from) - at(to), c + at(to), at(to) - at(from));
    }
};

TEST_F(CameraViewerTest, GetAngleIsSignedAndZeroWithoutLength)
{
    struct Case {
        Vector2 v1, v2;
        float angle;
    };
    const std::vector<Case> cases{
        {{1, 0}, {0, 1}, 90},     {{1, 0}, {0, -1}, -90}, {{1, 0}, {-1, 0}, 180}, {{1, 0}, {-1, -1e-4f}, -180},
        {{1, 0}, {0, 0}, 0},      {{0, 0}, {1, 1}, 0},    {{1, 0}, {3, 0}, 0},     {{1, 0}, {1, 1}, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.v2.x) + "," + std::to_string(c.v2.y));
        EXPECT_NEAR(CameraViewer::GetAngle(c.v1, c.v2), c.angle, 0.01f);
    }
    // Opposite vectors have no turn direction: the sign at 0 counts as positive.
    EXPECT_GT(CameraViewer::GetAngle({1, 0}, {-1, 0}), 0.0f);
}

TEST_F(CameraViewerTest, OneFingerPansTheRigSoTheFloorFollows)
{
    CameraViewer& camera = OpenCamera();
    Touches({Finger(0, Vector2(500, 500), TouchPhase::MOVED, 1, Vector2(10, 0))});
    Frame();
    Touches({});
    Frame();
    // At distance 30 a finger 10 px to the right moves the rig 3 m to its left.
    EXPECT_NEAR(camera.transform()->position().x, -3.0f, 1e-4f);
    EXPECT_NEAR(camera.transform()->position().z, 0.0f, 1e-4f);

    // Turned by 90 degrees, the rig's left is world +z.
    camera.transform()->SetEulerAngles(Vector3(0, 90, 0));
    Touches({Finger(0, Vector2(500, 500), TouchPhase::MOVED, 1, Vector2(10, 0))});
    Frame();
    EXPECT_NEAR(camera.transform()->position().z, 3.0f, 1e-4f);
    // Finger up the screen: the rig moves back.
    camera.transform()->SetEulerAngles(Vector3(0));
    Touches({Finger(0, Vector2(500, 500), TouchPhase::MOVED, 1, Vector2(0, 10))});
    Frame();
    EXPECT_NEAR(camera.transform()->position().z, 0.0f, 1e-4f);
}

TEST_F(CameraViewerTest, PinchLatchesPastFivePixelsThenEveryChangeApplies)
{
    CameraViewer& camera = OpenCamera();
    Camera& perspective = *camera.perspectiveCamera;
    const Vector3 start = perspective.transform()->position();

    Touches(Pinch(300, 304)); // 4 px: below the threshold
    Frame();
    EXPECT_FALSE(camera.isTouchZooming());
    EXPECT_EQ(perspective.transform()->position(), start);

    Touches(Pinch(304, 310)); // 6 px apart: latches and zooms in
    Frame();
    EXPECT_TRUE(camera.isTouchZooming());
    const Vector3 afterSix = perspective.transform()->position();
    // Height 18 gives a factor of 1.8: 6 x 1.8 x 0.1 = 1.08 m along the view.
    EXPECT_NEAR(glm::length(afterSix - start), 1.08f, 1e-3f);
    EXPECT_LT(glm::length(afterSix - camera.transform()->position()), glm::length(start - camera.transform()->position()));

    Touches(Pinch(310, 311)); // 1 px: applies once latched
    Frame();
    EXPECT_GT(glm::length(perspective.transform()->position() - afterSix), 0.1f);

    Touches({}); // the latch clears without two touches
    Frame();
    EXPECT_FALSE(camera.isTouchZooming());
    EXPECT_FALSE(camera.isTouchRotating());
    Touches(Pinch(311, 312));
    Frame();
    EXPECT_FALSE(camera.isTouchZooming());
}

TEST_F(CameraViewerTest, TopViewPinchScalesWithTheViewSize)
{
    struct Case {
        float size, expected;
    };
    for (const Case& c : {Case{60, 63}, Case{30, 31}}) {
        SCOPED_TRACE(c.size);
        CameraViewer& camera = OpenCamera();
        camera.SwitchCameraMode();
        EXPECT_EQ(camera.currentActiveCamera.get(), camera.topCamera.get());
        camera.topCamera->orthographicSize = c.size;
        Touches(Pinch(310, 300)); // fingers together by 10 px
        Frame();
        EXPECT_FLOAT_EQ(camera.topCamera->orthographicSize, c.expected);
        EXPECT_FLOAT_EQ(camera.targetOrtographicSize(), c.expected);
        Touches({});
        Frame();
    }
}

TEST_F(CameraViewerTest, PerspectiveZoomRefusalsKeepThePositionButTakeTheDistance)
{
    CameraViewer& camera = OpenCamera();
    Camera& perspective = *camera.perspectiveCamera;
    // Close in: a zoom-in that would go below the rig's height + 6 is refused.
    perspective.transform()->SetPosition(perspective.transform()->position() * 0.36f); // about 6.5 m up
    const Vector3 near = perspective.transform()->position();
    Touches(Pinch(300, 320));
    Frame();
    EXPECT_EQ(perspective.transform()->position(), near);
    EXPECT_LT(camera.targetCameraDistance(), glm::length(near));

    Touches({});
    Frame();
    // Far out: a zoom-out beyond the maximum is refused, the target still taken.
    camera.zoomMaxLimitPerspective = 31.0f;
    const Vector3 far = Vector3(0, 18, -24) * 1.03f;
    perspective.transform()->SetPosition(far);
    Touches(Pinch(320, 300));
    Frame();
    EXPECT_EQ(perspective.transform()->position(), far);
    EXPECT_GT(camera.targetCameraDistance(), 31.0f);
}

TEST_F(CameraViewerTest, TwistTurnsTheRigTheShortWayRound)
{
    struct Case {
        const char* name;
        float from, to;
        float yaw; // rig yaw change: delta x 1 x 0.01 x 90
    };
    const std::vector<Case> cases{
        {"170 to -170 across the seam", 170, -170, 20 * 0.9f},
        {"-170 to 170 across the seam", -170, 170, -20 * 0.9f},
        {"10 to 30", 10, 30, 20 * 0.9f},
        {"below the threshold", 10, 10.4f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraViewer& camera = OpenCamera();
        Touches(Turn(c.from, c.to));
        Frame();
        const float yaw = camera.transform()->eulerAngles().y;
        const float signedYaw = yaw > 180.0f ? yaw - 360.0f : yaw;
        EXPECT_NEAR(signedYaw, c.yaw, 1e-2f);
        EXPECT_EQ(camera.isTouchRotating(), c.yaw != 0);
        Touches({});
        Frame();
    }
}

TEST_F(CameraViewerTest, SwitchAndResetTheCameras)
{
    CameraViewer& camera = OpenCamera();
    UserHands hands([this] { Frame(); });
    const Vector3 start = camera.perspectiveCamera->transform()->position();
    camera.perspectiveCamera->transform()->SetPosition(start * 0.5f);
    hands.Click(FindGameObject("ResetButton"));
    EXPECT_NEAR(glm::length(camera.perspectiveCamera->transform()->position() - start), 0.0f, 1e-4f);

    hands.Click(FindGameObject("ViewpointButton"));
    EXPECT_FALSE(camera.perspectiveCamera->gameObject()->activeSelf());
    EXPECT_TRUE(camera.topCamera->gameObject()->activeSelf());
    EXPECT_EQ(camera.viewpointButton->sprite, camera.ortographicIcon);
    camera.topCamera->transform()->SetPosition(Vector3(3, 50, 3));
    hands.Click(FindGameObject("ResetButton"));
    EXPECT_NEAR(glm::length(camera.topCamera->transform()->position() - Vector3(0, 100, 0)), 0.0f, 1e-4f);
    hands.Click(FindGameObject("ViewpointButton"));
    EXPECT_EQ(camera.currentActiveCamera.get(), camera.perspectiveCamera.get());
    EXPECT_EQ(camera.viewpointButton->sprite, camera.perspectiveIcon);
}

} // namespace
