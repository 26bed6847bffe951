#include "tests/engine/platform/sdl/SdlWindowTest.h"

#include "engine/platform/sdl/GlMergedMesh.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveFactory.h"
#include "engine/scene/GameObject.h"

#include <array>
#include <cstdlib>
#include <vector>

namespace {

// Many copies of one cube, enough to be merged into one mesh: a grid of
// small turned cubes in front of a camera, red and green in turn; the upper
// half mirrored (negative x scale), which turns its faces' winding around
// and makes a batch of its own.
class GlMergedMeshTest : public SdlWindowTest {
protected:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 8;
    static_assert(kColumns * kRows / 2 == static_cast<int>(GlMergedMesh::MIN_COPIES));

    Camera* camera = nullptr;
    std::vector<GameObject*> cubes; // row by row

    void SetUp() override
    {
        SdlWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GameObject* eye = GameObject::Create("Main Camera");
        eye->transform()->localPosition = Vector3(0, 0, -14);
        camera = eye->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SOLID_COLOR;
        camera->backgroundColor = Color(0.2f, 0.3f, 0.4f);
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                GameObject* cube = PrimitiveFactory::CreateCube("Cube");
                cube->transform()->localPosition = Place(column, row);
                cube->transform()->localScale = Vector3(row >= kRows / 2 ? -0.8f : 0.8f, 0.8f, 0.8f);
                cube->transform()->SetEulerAngles(Vector3(20.0f, 30.0f, 0.0f));
                cube->GetComponent<MeshRenderer>()->material()->color = IsRed(column, row) ? Color(1, 0, 0) : Color(0, 1, 0);
                cubes.push_back(cube);
            }
    }

    static bool IsRed(int column, int row) { return (column + row) % 2 == 0; }
    static Vector3 Place(int column, int row)
    {
        return Vector3((static_cast<float>(column) - 3.5f) * 1.6f, (static_cast<float>(row) - 3.5f) * 1.6f, 0.0f);
    }

    std::array<int, 3> At(const Texture& frame, Vector3 world) const
    {
        Vector3 s = camera->WorldToScreenPoint(world);
        return Pixel(frame, static_cast<int>(s.x), static_cast<int>(s.y));
    }

    Texture Draw()
    {
        Step();
        return backend->ReadFrame();
    }
};

bool Red(std::array<int, 3> px) { return px[0] > 100 && px[1] < 20 && px[2] < 20; }
bool Green(std::array<int, 3> px) { return px[1] > 100 && px[0] < 20 && px[2] < 20; }
bool Blue(std::array<int, 3> px) { return px[2] > 100 && px[0] < 20 && px[1] < 20; }
bool Background(std::array<int, 3> px)
{
    return std::abs(px[0] - 51) <= 1 && std::abs(px[1] - 77) <= 1 && std::abs(px[2] - 102) <= 1;
}

TEST_F(GlMergedMeshTest, MergedCopiesLookAsTheyDoDrawnOneByOne)
{
    const Texture merged = Draw();
    const RenderStats mergedStats = backend->stats();

    // A cube with a mesh of its own leaves every batch with fewer copies
    // than are merged; the picture must not change by a single value.
    for (int row : {0, kRows - 1})
        cubes[static_cast<std::size_t>(row * kColumns)]->GetComponent<MeshFilter>()->mesh();
    const Texture instanced = Draw();
    EXPECT_GT(backend->stats().drawCalls, mergedStats.drawCalls);
    // The merged copies leave out the faces turned away from the camera.
    EXPECT_LT(mergedStats.triangles, backend->stats().triangles);
    EXPECT_EQ(mergedStats.instances, backend->stats().instances);
    ASSERT_EQ(merged.Pixels().size(), instanced.Pixels().size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < merged.Pixels().size(); ++i)
        differing += merged.Pixels()[i] != instanced.Pixels()[i];
    EXPECT_EQ(differing, 0u);

    // Both colours show, in the mirrored half too (its front faces lit, not culled).
    for (int row : {0, kRows - 1})
        for (int column : {0, 1})
            EXPECT_TRUE(IsRed(column, row) ? Red(At(merged, Place(column, row))) : Green(At(merged, Place(column, row))))
                << column << ", " << row;
}

TEST_F(GlMergedMeshTest, AMovedRecolouredOrHiddenCopyShowsInTheNextFrame)
{
    Draw();
    const int calls = backend->stats().drawCalls;
    GameObject* moved = cubes[9];
    GameObject* recoloured = cubes[12];
    GameObject* hidden = cubes[20];
    const Vector3 from = moved->transform()->localPosition;
    const Vector3 to = Vector3(0, 0, -4);
    moved->transform()->localPosition = to;
    recoloured->GetComponent<MeshRenderer>()->material()->color = Color(0, 0, 1);
    hidden->SetActive(false);

    const Texture frame = Draw();
    EXPECT_EQ(backend->stats().drawCalls, calls);
    EXPECT_TRUE(Background(At(frame, from)));
    EXPECT_TRUE(Red(At(frame, to))); // column 1, row 1
    EXPECT_TRUE(Blue(At(frame, recoloured->transform()->localPosition)));
    EXPECT_TRUE(Background(At(frame, hidden->transform()->localPosition)));

    // And back: the copies are drawn where they were at first.
    moved->transform()->localPosition = from;
    hidden->SetActive(true);
    const Texture back = Draw();
    EXPECT_TRUE(Red(At(back, from)));
    EXPECT_TRUE(Background(At(back, to)));
    EXPECT_TRUE(Red(At(back, hidden->transform()->localPosition))); // column 4, row 2
}

TEST_F(GlMergedMeshTest, CopiesMovingEveryFrameAreDrawnInstancedUntilTheyHoldStill)
{
    Draw();
    const long long merged = backend->stats().triangles; // without the faces turned away
    auto nudge = [&](float dy) {
        for (GameObject* cube : cubes)
            cube->transform()->localPosition += Vector3(0, dy, 0);
    };
    nudge(0.01f);
    Draw();
    nudge(0.01f);
    const Texture moving = Draw();
    // Instanced: every face goes to the driver, in as many draws.
    EXPECT_GT(backend->stats().triangles, merged);
    const int calls = backend->stats().drawCalls;

    // Held still for a frame, the copies are merged again; the picture is the same.
    const Texture still = Draw();
    EXPECT_EQ(backend->stats().triangles, merged);
    EXPECT_EQ(backend->stats().drawCalls, calls);
    EXPECT_EQ(moving.Pixels(), still.Pixels());
    EXPECT_TRUE(Red(At(still, Place(0, 0))));
}

} // namespace
