#include "engine/render/ViewDetail.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineTest.h"

#include <cmath>

namespace {

class ViewDetailTest : public EngineTest {
protected:
    Camera* MakeCamera(const Vector3& euler)
    {
        GameObject* go = GameObject::Create("Camera");
        go->transform()->SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
};

// 60 degrees over 720 pixels: a pixel spans 2 tan(30) / 720 units a unit of depth.
const float kPerDepth = 2.0f * std::tan(glm::radians(30.0f)) / 720.0f;

TEST_F(ViewDetailTest, APixelGrowsWithTheDepthOfTheNearestCorner)
{
    Camera* camera = MakeCamera(Vector3(0.0f)); // at the origin, looking along +z
    const ViewDetail detail(*camera, 720.0f);
    const struct {
        Bounds bounds;
        float pixelSize;
        bool belowAPixel;
    } cases[] = {
        {Bounds(Vector3(0, 0, 100), Vector3(1)), 99.5f * kPerDepth, false},
        {Bounds(Vector3(0, 0, 1000), Vector3(0.5f)), 999.75f * kPerDepth, true},
        // Off the axis at the same depth: the same pixel.
        {Bounds(Vector3(300, -200, 1000), Vector3(0.5f)), 999.75f * kPerDepth, true},
        // A long thin box reaching from near to far is as near as its near end.
        {Bounds(Vector3(0, 0, 1005), Vector3(0.01f, 0.01f, 1990)), 10.0f * kPerDepth, false},
        // Around or behind the eye: at the near plane.
        {Bounds(Vector3(0), Vector3(1)), 0.3f * kPerDepth, false},
        {Bounds(Vector3(0, 0, -100), Vector3(0.001f)), 0.3f * kPerDepth, false},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(detail.PixelSizeAt(c.bounds), c.pixelSize, 1e-5f * c.pixelSize + 1e-7f) << c.bounds.center.z;
        EXPECT_EQ(detail.BelowAPixel(c.bounds), c.belowAPixel) << c.bounds.center.z;
    }
    // Half the pixels, twice the span.
    EXPECT_NEAR(ViewDetail(*camera, 360.0f).PixelSizeAt(cases[0].bounds), 2.0f * cases[0].pixelSize, 1e-5f);
}

TEST_F(ViewDetailTest, DepthRunsAlongWhereTheCameraLooks)
{
    Camera* camera = MakeCamera(Vector3(0, 90, 0)); // looking along +x
    const ViewDetail detail(*camera, 720.0f);
    EXPECT_NEAR(detail.PixelSizeAt(Bounds(Vector3(100, 0, 0), Vector3(0.0f))), 100.0f * kPerDepth, 1e-5f);
    EXPECT_NEAR(detail.PixelSizeAt(Bounds(Vector3(0, 0, 100), Vector3(0.0f))), 0.3f * kPerDepth, 1e-6f);
}

TEST_F(ViewDetailTest, AnOrthographicPixelIsTheSameEverywhere)
{
    Camera* camera = MakeCamera(Vector3(0.0f));
    camera->orthographic = true;
    camera->orthographicSize = 5.0f;
    const ViewDetail detail(*camera, 720.0f);
    const float pixel = 10.0f / 720.0f;
    for (const Vector3& at : {Vector3(0, 0, 1), Vector3(3, 2, 900)}) {
        EXPECT_NEAR(detail.PixelSizeAt(Bounds(at, Vector3(0.005f))), pixel, 1e-7f);
        EXPECT_TRUE(detail.BelowAPixel(Bounds(at, Vector3(0.005f))));
        EXPECT_FALSE(detail.BelowAPixel(Bounds(at, Vector3(0.01f))));
    }
}

} // namespace
