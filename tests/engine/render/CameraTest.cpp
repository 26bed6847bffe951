/*
 * Checks the camera's conversions between world, viewport and screen points, its picking rays, the
 * choice and order of cameras, and the post-render line list. The fixture sets the screen to 800 x
 * 600 before a test body runs, and the expected numbers follow from that size. Tests make cameras
 * with MakeCamera and then set the projection fields they depend on.
 */
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "tests/support/EngineTest.h"

#include <cmath>

namespace {

// Compares each component with an absolute tolerance; a miss is recorded and the test goes on.
void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

class CameraTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Set after the base SetUp, giving the 4:3 aspect that the ray tests work with.
        Screen::SetSize(800, 600);
    }
    Camera* MakeCamera(const Vector3& position, const Vector3& euler)
    {
        GameObject* go = GameObject::Create("Camera");
        go->transform()->SetPosition(position);
        go->transform()->SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
};

struct PerspectiveCase {
    Vector2 pixel;
    Vector3 direction; // before normalising
};

TEST_F(CameraTest, PerspectiveRaysLeaveFromTheNearPlaneThroughThePixel)
{
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam->fieldOfView = 90.0f; // tan(45) = 1: the view spans y in [-z, z]
    cam->nearClipPlane = 0.5f;
    const float aspect = 800.0f / 600.0f;
    // Pixels map to -1..1 from the centre, with y up. (600, 150) gives x = 600/400 - 1 = 0.5 and y
    // = 150/300 - 1 = -0.5, and x is then widened by the aspect.
    const PerspectiveCase cases[] = {
        {{400, 300}, {0, 0, 1}},
        {{800, 600}, {aspect, 1, 1}},
        {{0, 0}, {-aspect, -1, 1}},
        {{600, 150}, {aspect * 0.5f, -0.5f, 1}},
    };
    for (const auto& c : cases) {
        Ray ray = cam->ScreenPointToRay(Vector3(c.pixel, 0));
        ExpectNear(ray.direction, glm::normalize(c.direction));
        // The unnormalised direction has z = 1, so scaling it by the near distance 0.5 lands on
        // the near plane. The top-right pixel starts at about (0.667, 0.5, 0.5).
        ExpectNear(ray.origin, c.direction * 0.5f);
    }
}

TEST_F(CameraTest, PerspectiveRayFollowsTheCameraPose)
{
    Camera* cam = MakeCamera({1, 2, 3}, {0, 90, 0}); // looks along +x
    cam->nearClipPlane = 1.0f;
    Ray ray = cam->ScreenPointToRay({400, 300, 0});
    ExpectNear(ray.direction, {1, 0, 0});
    // The camera's position (1, 2, 3) plus one near distance along +x.
    ExpectNear(ray.origin, {2, 2, 3});
}

TEST_F(CameraTest, OrthographicRaysAreParallelAndSpanTheViewSize)
{
    Camera* cam = MakeCamera({0, 10, 0}, {90, 0, 0}); // looks down, screen up is +z
    cam->orthographic = true;
    cam->orthographicSize = 5.0f;
    // With the near plane at zero, rays start at the camera's own height, y = 10.
    cam->nearClipPlane = 0.0f;
    // orthographicSize is half the view's height, so half the width is 5 * 4/3, about 6.67.
    const float halfWidth = 5.0f * 800.0f / 600.0f;
    struct Case {
        Vector2 pixel;
        Vector3 origin;
    } cases[] = {
        {{400, 300}, {0, 10, 0}},
        {{800, 300}, {halfWidth, 10, 0}},
        {{400, 600}, {0, 10, 5}},
        {{0, 0}, {-halfWidth, 10, -5}},
    };
    for (const auto& c : cases) {
        Ray ray = cam->ScreenPointToRay(Vector3(c.pixel, 0));
        ExpectNear(ray.direction, {0, -1, 0});
        ExpectNear(ray.origin, c.origin);
    }
}

TEST_F(CameraTest, WorldAndScreenPointsRoundTrip)
{
    for (bool ortho : {false, true}) {
        Camera* cam = MakeCamera({3, 4, -10}, {20, 30, 0});
        cam->orthographic = ortho;
        // The view takes the middle half of the screen, x 200 to 600, so a conversion that ignored
        // the rect's offset would miss. Pixel (300, 200) below lies inside it.
        cam->rect = {0.25f, 0.0f, 0.5f, 1.0f};
        Vector3 world(2.0f, 1.0f, 5.0f);
        Vector3 screen = cam->WorldToScreenPoint(world);
        // The inverse works because the screen point's z carries the depth. Tolerances here are
        // wider than the default, since float error grows through the projection and its inverse,
        // and pixel values are larger than world ones.
        ExpectNear(cam->ScreenToWorldPoint(screen), world, 1e-3f);
        Vector3 viewport = cam->WorldToViewportPoint(world);
        ExpectNear(cam->ViewportToWorldPoint(viewport), world, 1e-3f);
        ExpectNear(cam->ViewportToScreenPoint(viewport), screen, 1e-2f);
        // A point on the ray through a pixel projects back onto that pixel.
        Ray ray = cam->ScreenPointToRay({300, 200, 0});
        Vector3 back = cam->WorldToScreenPoint(ray.GetPoint(7.0f));
        EXPECT_NEAR(back.x, 300.0f, 1e-2f);
        EXPECT_NEAR(back.y, 200.0f, 1e-2f);
    }
}

TEST_F(CameraTest, CameraPointsAtTheCentreAtDepth)
{
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    // The z of the result is the distance along the view direction in world units, not a
    // normalised depth.
    ExpectNear(cam->WorldToScreenPoint({0, 0, 4}), {400, 300, 4});
    ExpectNear(cam->ViewportToWorldPoint({0.5f, 0.5f, 2}), {0, 0, 2});
}

TEST_F(CameraTest, PixelRectFollowsTheScreenAndTheViewportRect)
{
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam->rect = {0.5f, 0.0f, 0.5f, 0.5f};
    // Half of 800 from x = 400, and the lower half of 600.
    EXPECT_EQ(cam->pixelRect(), (Rect{400, 0, 400, 300}));
    EXPECT_FLOAT_EQ(cam->aspect(), 400.0f / 300.0f);
    // The camera is not touched after the resize; its width must still follow, 0.5 * 1000 = 500.
    Screen::SetSize(1000, 1000);
    EXPECT_EQ(cam->pixelWidth(), 500);
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera)
{
    Camera* other = MakeCamera({0, 0, 0}, {0, 0, 0});
    // An enabled camera without the tag is no substitute for a main one.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* main = MakeCamera({0, 0, 0}, {0, 0, 0});
    main->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), main);
    main->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Enabled again so that the next check depends on the inactive object alone.
    main->SetEnabled(true);
    main->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{other});
}

TEST_F(CameraTest, AllCamerasAreOrderedByDepth)
{
    Camera* a = MakeCamera({0, 0, 0}, {0, 0, 0});
    Camera* b = MakeCamera({0, 0, 0}, {0, 0, 0});
    Camera* c = MakeCamera({0, 0, 0}, {0, 0, 0});
    // These depths put the expected order b, c, a apart from both creation order and its reverse,
    // so neither can pass by chance.
    a->depth = 2;
    b->depth = -1;
    c->depth = 0;
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, c, a}));
}

TEST_F(CameraTest, PostRenderListenersFillTheLineListAfresh)
{
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    int runs = 0;
    auto sub = cam->onPostRender.Subscribe([&](Camera* c) {
        ++runs;
        c->postRenderLines.Add({0, 0, 0}, {1, 0, 0}, Color::white());
    });
    cam->RunPostRender();
    cam->RunPostRender();
    EXPECT_EQ(runs, 2);
    // Two runs leave one line, not two: the list is emptied before the listeners add to it.
    ASSERT_EQ(cam->postRenderLines.size(), 1u);
    EXPECT_EQ(cam->postRenderLines.lines()[0].to, Vector3(1, 0, 0));

    // A copy does not take the original's listeners.
    Camera* copy = Instantiate(cam);
    // The original's list held a line when it was copied, so the zero below also shows that a run
    // with no listeners leaves the list empty.
    copy->RunPostRender();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(copy->postRenderLines.size(), 0u);
}

} // namespace
