#include "tests/engine/platform/sdl/SdlWindowTest.h"

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveFactory.h"
#include "engine/scene/GameObject.h"

#include <memory>

namespace {

// Parts seen from near and far by a camera at the origin looking along +z
// (60 degrees over 240 pixels: a pixel spans 0.0048 units a unit of depth).
class SceneDrawerDetailTest : public SdlWindowTest {
protected:
    Camera* camera = nullptr;

    void SetUp() override
    {
        SdlWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GameObject* eye = GameObject::Create("Main Camera");
        camera = eye->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SOLID_COLOR;
        camera->backgroundColor = Color(0.2f, 0.3f, 0.4f);
    }

    static std::shared_ptr<Material> Paint(Color color)
    {
        auto m = std::make_shared<Material>("Paint");
        m->color = color;
        return m;
    }
    static GameObject* Part(const MeshBuilder& b, const Vector3& at, float scale = 1.0f)
    {
        GameObject* part = GameObject::Create("Part");
        b.ApplyTo(part, "Part");
        part->transform()->localPosition = at;
        part->transform()->localScale = Vector3(scale);
        return part;
    }
    std::array<int, 3> Drawn(const Vector3& world)
    {
        Step();
        const Vector3 s = camera->WorldToScreenPoint(world);
        return Pixel(backend->ReadFrame(), static_cast<int>(s.x), static_cast<int>(s.y));
    }
};

bool Red(std::array<int, 3> px) { return px[0] > 100 && px[1] < 30 && px[2] < 30; }

TEST_F(SceneDrawerDetailTest, APartBelowAPixelIsLeftOutAndOneThatCoversPixelsIsDrawn)
{
    MeshBuilder cube;
    cube.AddBox(Vector3(0), Vector3(1), Paint(Color(1, 0, 0)));
    // At depth 30 a pixel spans 0.144: the 1 unit cube covers about seven
    // pixels across, a 0.05 cube (diagonal 0.087) less than one.
    GameObject* large = Part(cube, Vector3(0, 0, 30));
    GameObject* small = Part(cube, Vector3(2, 0, 30), 0.05f);
    EXPECT_TRUE(Red(Drawn(large->transform()->localPosition)));
    EXPECT_EQ(backend->stats().instances, 1);

    // Brought near, the small cube is drawn again.
    small->transform()->localPosition = Vector3(0.1f, 0, 1);
    EXPECT_TRUE(Red(Drawn(small->transform()->localPosition)));
    EXPECT_EQ(backend->stats().instances, 2);
}

TEST_F(SceneDrawerDetailTest, AFarCylinderHasFewerSidesByThePixelsItSpans)
{
    // A round of 24 sides, 96 triangles, enlarged 10 times by its object.
    MeshBuilder drum;
    drum.AddCylinder(Vector3(0), 1.0f, 1.0f, Paint(Color(1, 0, 0)), Math::Euler(90, 0, 0), 24);
    GameObject* part = Part(drum, Vector3(0, 0, 20), 10.0f);
    EXPECT_TRUE(Red(Drawn(part->transform()->localPosition)));
    EXPECT_EQ(backend->stats().triangles, 96);

    // At depth 400 a pixel spans 1.9 units, 0.19 of the drum's own: 6 sides
    // keep within half of it (24 triangles); taken unenlarged it would be 3.
    part->transform()->localPosition = Vector3(0, 0, 405);
    EXPECT_TRUE(Red(Drawn(part->transform()->localPosition)));
    EXPECT_EQ(backend->stats().triangles, 24);
}

TEST_F(SceneDrawerDetailTest, AFarPartOfManySmallPiecesKeepsItsLargest)
{
    // A plate with a hundred bolts; far away the bolts go, the plate stays.
    MeshBuilder plate;
    auto steel = Paint(Color(1, 0, 0));
    plate.AddBox(Vector3(0), Vector3(4, 4, 0.5f), steel);
    for (int i = 0; i < 100; ++i)
        plate.AddBox(Vector3(-1.8f + 0.4f * static_cast<float>(i % 10), -1.8f + 0.4f * static_cast<float>(i / 10), -0.3f),
                     Vector3(0.05f), steel);
    GameObject* part = Part(plate, Vector3(0, 0, 3));
    EXPECT_TRUE(Red(Drawn(part->transform()->localPosition)));
    EXPECT_EQ(backend->stats().triangles, 101 * 12);
    part->transform()->localPosition = Vector3(0, 0, 200);
    EXPECT_TRUE(Red(Drawn(part->transform()->localPosition)));
    EXPECT_EQ(backend->stats().triangles, 12);
}

} // namespace
