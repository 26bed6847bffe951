#include "engine/render/MeshBuilder.h"

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveFactory.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

namespace {

using Key = std::tuple<long, long, long>;
Key At(const Vector3& v) { return {std::lround(v.x * 1e4), std::lround(v.y * 1e4), std::lround(v.z * 1e4)}; }

// Directed edges, matched by position, that do not meet exactly one
// opposite edge: zero for closed solids wound one way.
int UnpairedEdges(const Mesh& mesh, int submesh)
{
    std::map<std::pair<Key, Key>, int> directed;
    const std::vector<int>& t = mesh.GetTriangles(submesh);
    for (std::size_t i = 0; i + 2 < t.size(); i += 3)
        for (int k = 0; k < 3; ++k)
            ++directed[{At(mesh.vertices[t[i + k]]), At(mesh.vertices[t[i + (k + 1) % 3]])}];
    int bad = 0;
    for (const auto& [edge, n] : directed) {
        auto back = directed.find({edge.second, edge.first});
        if (n != 1 || back == directed.end() || back->second != 1)
            ++bad;
    }
    return bad;
}

// Enclosed volume of one submesh, positive when its faces point outward
// ((b - a) x (c - a) along the outside, the scene's front faces).
double SignedVolume(const Mesh& mesh, int submesh)
{
    double volume = 0.0;
    const std::vector<int>& t = mesh.GetTriangles(submesh);
    for (std::size_t i = 0; i + 2 < t.size(); i += 3)
        volume += glm::dot(glm::dvec3(mesh.vertices[t[i]]),
                      glm::cross(glm::dvec3(mesh.vertices[t[i + 1]]), glm::dvec3(mesh.vertices[t[i + 2]])))
            / 6.0;
    return volume;
}

// Triangles whose face normal and vertex normals disagree (point apart).
int NormalsAgainstFaces(const Mesh& mesh, int submesh)
{
    int bad = 0;
    const std::vector<int>& t = mesh.GetTriangles(submesh);
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vector3 &a = mesh.vertices[t[i]], &b = mesh.vertices[t[i + 1]], &c = mesh.vertices[t[i + 2]];
        const Vector3 face = glm::cross(b - a, c - a);
        for (int k = 0; k < 3; ++k)
            if (glm::dot(face, mesh.normals[t[i + k]]) <= 0.0f)
                ++bad;
    }
    return bad;
}

std::shared_ptr<Material> Named(const char* name) { return std::make_shared<Material>(name); }

} // namespace

TEST(CylinderMeshTest, IsAClosedOutwardSolidOfUnitDiameterAndHeight)
{
    for (int n : {PrimitiveFactory::kCylinderSegments, 8, 3}) {
        SCOPED_TRACE(n);
        const Mesh& m = *PrimitiveFactory::CylinderMesh(n);
        ASSERT_EQ(m.subMeshCount(), 1);
        EXPECT_EQ(m.GetTriangles(0).size(), static_cast<std::size_t>(4 * n * 3));
        EXPECT_EQ(UnpairedEdges(m, 0), 0);
        EXPECT_EQ(NormalsAgainstFaces(m, 0), 0);
        const double polygonArea = 0.5 * n * 0.25 * std::sin(2.0 * 3.14159265358979 / n);
        EXPECT_NEAR(SignedVolume(m, 0), polygonArea, 1e-5);
        EXPECT_NEAR(m.bounds().min().y, -0.5f, 1e-6f);
        EXPECT_NEAR(m.bounds().max().y, 0.5f, 1e-6f);
        EXPECT_NEAR(m.bounds().max().x, 0.5f, 1e-6f);
        EXPECT_EQ(m.normals.size(), m.vertices.size());
        EXPECT_EQ(m.uv.size(), m.vertices.size());
    }
    EXPECT_EQ(PrimitiveFactory::CylinderMesh(8), PrimitiveFactory::CylinderMesh(8));
    EXPECT_THROW(PrimitiveFactory::CylinderMesh(2), std::invalid_argument);
}

// Each piece stays closed and outward whatever places it: turned, scaled
// unevenly, mirrored.
TEST(MeshBuilderTest, PiecesStayClosedAndOutwardUnderEveryPlacement)
{
    struct Case {
        const char* what;
        Matrix4 transform;
        double volumeOfCube;
    };
    const Case cases[] = {
        {"moved", Math::TRS(Vector3(3, -2, 1), Quaternion(1, 0, 0, 0), Vector3(1)), 1.0},
        {"turned and scaled unevenly", Math::TRS(Vector3(0, 1, 0), Math::Euler(30, 45, 10), Vector3(2, 0.5f, 3)), 3.0},
        {"mirrored in x", Math::TRS(Vector3(0), Quaternion(1, 0, 0, 0), Vector3(-1, 1, 2)), 2.0},
        {"mirrored in two axes", Math::TRS(Vector3(1, 0, 0), Math::Euler(0, 90, 0), Vector3(-1, -1, 1)), 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto steel = Named("Steel");
        MeshBuilder b;
        b.Add(*PrimitiveFactory::CubeMesh(), c.transform, steel);
        auto mesh = b.Build("Piece");
        EXPECT_EQ(UnpairedEdges(*mesh, 0), 0);
        EXPECT_EQ(NormalsAgainstFaces(*mesh, 0), 0);
        EXPECT_NEAR(SignedVolume(*mesh, 0), c.volumeOfCube, 1e-4);
    }
}

TEST(MeshBuilderTest, OneSubmeshPerMaterialInTheOrderFirstUsed)
{
    auto steel = Named("Steel"), rubber = Named("Rubber");
    MeshBuilder b;
    b.AddBox(Vector3(0, 0.4f, 0), Vector3(3, 0.1f, 1), steel);
    b.AddCylinder(Vector3(0, 0.5f, 0), 0.1f, 2.8f, rubber, Math::Euler(0, 0, 90));
    b.AddBox(Vector3(1.4f, 0.2f, 0), Vector3(0.1f, 0.4f, 0.1f), steel);
    auto mesh = b.Build("Tile");

    ASSERT_EQ(b.materials().size(), 2u);
    EXPECT_EQ(b.materials()[0], steel);
    EXPECT_EQ(b.materials()[1], rubber);
    ASSERT_EQ(mesh->subMeshCount(), 2);
    EXPECT_EQ(mesh->GetTriangles(0).size(), 2u * 36u);
    EXPECT_EQ(mesh->GetTriangles(1).size(), PrimitiveFactory::CylinderMesh()->GetTriangles(0).size());
    EXPECT_NEAR(SignedVolume(*mesh, 0), 3 * 0.1 + 0.1 * 0.4 * 0.1, 1e-5);
    EXPECT_GT(SignedVolume(*mesh, 1), 0.0);
    // The roller lies along x: turned 90 degrees about z.
    EXPECT_NEAR(mesh->bounds().min().x, -1.5f, 1e-5f);
    EXPECT_NEAR(mesh->bounds().max().y, 0.55f, 1e-5f);
    EXPECT_NEAR(mesh->bounds().max().z, 0.5f, 1e-5f);
}

TEST(MeshBuilderTest, RefusesFlatOrMissingPiecesAndKeepsWhatItHad)
{
    auto steel = Named("Steel");
    MeshBuilder b;
    b.AddBox(Vector3(0), Vector3(1), steel);
    EXPECT_THROW(b.AddBox(Vector3(0), Vector3(1, 0, 1), steel), std::invalid_argument);
    EXPECT_THROW(b.AddBox(Vector3(0), Vector3(1, -2, 1), steel), std::invalid_argument);
    EXPECT_THROW(b.AddBox(Vector3(0), Vector3(1, NAN, 1), steel), std::invalid_argument);
    EXPECT_THROW(b.AddCylinder(Vector3(0), 0.0f, 1.0f, steel), std::invalid_argument);
    EXPECT_THROW(b.AddBox(Vector3(0), Vector3(1), nullptr), std::invalid_argument);
    EXPECT_THROW(b.Add(*PrimitiveFactory::CubeMesh(), Matrix4(0.0f), steel), std::invalid_argument);
    auto mesh = b.Build("Box");
    EXPECT_EQ(mesh->vertices.size(), 24u);
    EXPECT_EQ(mesh->GetTriangles(0).size(), 36u);
    EXPECT_EQ(b.materials().size(), 1u);
}

// The triangles of each submesh of the level drawn where one pixel spans
// `pixelSize` units.
std::vector<std::size_t> TrianglesAt(const std::shared_ptr<Mesh>& mesh, float pixelSize)
{
    const std::shared_ptr<Mesh>& level = Mesh::ForPixelSize(mesh, pixelSize);
    std::vector<std::size_t> counts;
    for (int s = 0; s < level->subMeshCount(); ++s)
        counts.push_back(level->GetTriangles(s).size() / 3);
    return counts;
}

TEST(MeshBuilderTest, FarLevelsDropWhatIsBelowAPixelAndRoundLessButNeverEverything)
{
    // A piece per material: a roller of 8 sides (largest face 2.74 x 0.1),
    // a beam (largest face 1 x 0.2), a bolt head (0.05 x 0.05) and a deck
    // (3 x 1), the largest. A box has 12 triangles, a cylinder 4 per side.
    MeshBuilder b;
    b.AddCylinder(Vector3(0, 0.75f, 0), 0.1f, 2.74f, Named("Roller"), Math::Euler(0, 0, 90), 8);
    b.AddBox(Vector3(1.4f, 0.6f, 0), Vector3(0.12f, 0.2f, 1.0f), Named("Beam"));
    b.AddBox(Vector3(1.4f, 0.75f, 0), Vector3(0.05f), Named("Bolt"));
    b.AddBox(Vector3(0, 0.5f, 0), Vector3(3.0f, 0.1f, 1.0f), Named("Deck"));
    const auto mesh = b.Build("Tile");
    ASSERT_FALSE(mesh->detailLevels().empty());

    struct Case {
        float pixelSize;
        std::vector<std::size_t> triangles; // roller, beam, bolt, deck
    };
    // Levels are tried from the first change (the roller's 6 sides, from
    // 0.0134) doubling, and kept when they draw at most 80 % of the level
    // before: at 0.0536 the roller has 3 sides and the bolt is smaller than
    // a pixel; at 0.858 so are the beam's side (0.2) and the roller's
    // (0.274); the deck, the largest, always stays.
    const Case cases[] = {
        {0.0f, {32, 12, 12, 12}},
        {0.05f, {32, 12, 12, 12}},
        {0.06f, {12, 12, 0, 12}},
        {0.5f, {12, 12, 0, 12}},
        {0.9f, {0, 0, 0, 12}},
        {1000.0f, {0, 0, 0, 12}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrianglesAt(mesh, c.pixelSize), c.triangles) << "pixel size " << c.pixelSize;

    // A roller alone: its flats may lie 0.05 (1 - cos(180 / n)) inside the
    // round where that is within half a pixel.
    MeshBuilder roller;
    roller.AddCylinder(Vector3(0), 0.1f, 2.74f, Named("Roller"), Math::Euler(0, 0, 90), 8);
    const auto alone = roller.Build("Roller");
    const Case sides[] = {{0.01f, {32}}, {0.014f, {24}}, {0.03f, {24}}, {0.06f, {12}}, {1000.0f, {12}}};
    for (const Case& c : sides)
        EXPECT_EQ(TrianglesAt(alone, c.pixelSize), c.triangles) << "pixel size " << c.pixelSize;

    // Every level keeps the materials' submeshes, closed and outward.
    for (const MeshDetailLevel& level : mesh->detailLevels()) {
        ASSERT_EQ(level.mesh->subMeshCount(), 4);
        for (int s = 0; s < 4; ++s)
            if (!level.mesh->GetTriangles(s).empty()) {
                EXPECT_EQ(UnpairedEdges(*level.mesh, s), 0) << level.pixelSize << ", submesh " << s;
                EXPECT_GT(SignedVolume(*level.mesh, s), 0.0) << level.pixelSize << ", submesh " << s;
            }
    }
}

TEST(MeshBuilderTest, APieceAloneIsKeptAtAnyDistanceAndABoxNeedsNoLevels)
{
    MeshBuilder bolt;
    bolt.AddBox(Vector3(0), Vector3(0.01f), Named("Steel"));
    const auto mesh = bolt.Build("Bolt");
    EXPECT_TRUE(mesh->detailLevels().empty());
    EXPECT_EQ(TrianglesAt(mesh, 1000.0f), std::vector<std::size_t>{12});

    MeshBuilder rod;
    rod.AddCylinder(Vector3(0), 0.02f, 1.0f, Named("Steel"), Quaternion(1, 0, 0, 0), 12);
    EXPECT_EQ(TrianglesAt(rod.Build("Rod"), 1000.0f), std::vector<std::size_t>{12}); // 3 sides, not gone
}

class MeshBuilderObjectTest : public EngineTest {};

TEST_F(MeshBuilderObjectTest, AppliesItsMeshAndMaterialsToAnObject)
{
    auto steel = Named("Steel"), rubber = Named("Rubber");
    MeshBuilder b;
    b.AddBox(Vector3(0), Vector3(1), steel);
    b.AddCylinder(Vector3(0, 1, 0), 0.5f, 1.0f, rubber);
    GameObject* part = PrimitiveFactory::CreateCube("Part");
    b.ApplyTo(part, "Part");
    auto* filter = part->GetComponent<MeshFilter>();
    ASSERT_NE(filter->sharedMesh, nullptr);
    EXPECT_EQ(filter->sharedMesh->name, "Part");
    EXPECT_EQ(filter->sharedMesh->subMeshCount(), 2);
    EXPECT_EQ(part->GetComponent<MeshRenderer>()->sharedMaterials(), b.materials());
}
