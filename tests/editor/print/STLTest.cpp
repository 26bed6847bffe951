/*
 * Exports small scenes to binary STL and checks the bytes on the disk with a reader of its own, so
 * a mistake in the writer is not repeated in the check. Most tests build meshes, pass through
 * ExportAndRead, which also checks the file's frame, and then compare single facets. The expected
 * coordinates follow two rules of the writer: x is negated, and the three vertices come in reverse
 * order. The failing exports are held to a further rule: a file that was there before keeps its
 * content, and no temporary file stays in the folder.
 */
#include "editor/print/STL.h"

#include "engine/math/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/PrimitiveFactory.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

// One record of the file: 12 bytes of normal, 36 of vertices and 2 of attribute, 50 together. The
// struct may be padded in memory, so it is filled field by field and not copied whole.
struct Facet {
    Vector3 normal;
    Vector3 v[3];
    std::uint16_t attribute;
};

// The file's length, the count it claims and the facets really found are kept apart so that a test
// can hold them against each other.
struct StlFile {
    std::size_t size = 0;
    std::vector<unsigned char> header;
    std::uint32_t count = 0;
    std::vector<Facet> facets;
};

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<unsigned char> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t U32(const unsigned char* p)
{
    // Lowest byte first, whatever the machine's own order: the bytes 12, 0, 0, 0 give 12, and 0,
    // 1, 0, 0 give 256.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

Vector3 Vec(const unsigned char* p)
{
    Vector3 v;
    for (int i = 0; i < 3; ++i) {
        std::uint32_t bits = U32(p + 4 * i);
        // The bits are copied because a cast would convert the integer's value instead of reading
        // it as a float.
        std::memcpy(&v[i], &bits, 4);
    }
    return v;
}

// Reads the file back by the layout of binary STL, independent of the writer.
StlFile ReadStl(const fs::path& path)
{
    StlFile f;
    std::vector<unsigned char> bytes = ReadBytes(path);
    f.size = bytes.size();
    // 80 bytes of header and 4 of count must be there before anything is read; a shorter file
    // comes back with no count and no facets.
    if (bytes.size() < 84)
        return f;
    f.header.assign(bytes.begin(), bytes.begin() + 80);
    f.count = U32(&bytes[80]);
    // The loop goes by the file's length and not by its count, so a wrong count shows up as a
    // difference. A tail of less than 50 bytes is left unread. A cube's 684 bytes give (684 - 84)
    // / 50 = 12 facets.
    for (std::size_t at = 84; at + 50 <= bytes.size(); at += 50) {
        Facet facet;
        facet.normal = Vec(&bytes[at]);
        for (int k = 0; k < 3; ++k)
            facet.v[k] = Vec(&bytes[at + 12 + 12 * k]);
        facet.attribute = static_cast<std::uint16_t>(bytes[at + 48] | bytes[at + 49] << 8);
        f.facets.push_back(facet);
    }
    return f;
}

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// One submesh per entry of `submeshes`.
std::shared_ptr<Mesh> MakeMesh(std::string name, std::vector<Vector3> vertices, std::vector<std::vector<int>> submeshes)
{
    auto mesh = std::make_shared<Mesh>(std::move(name));
    mesh->vertices = std::move(vertices);
    for (std::size_t s = 0; s < submeshes.size(); ++s)
        mesh->SetTriangles(submeshes[s], static_cast<int>(s));
    return mesh;
}

GameObject* MeshObject(const std::string& name, std::shared_ptr<Mesh> mesh, Transform* parent = nullptr)
{
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<MeshFilter>(std::move(mesh));
    return go;
}

class STLTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        std::random_device random;
        _dir = fs::temp_directory_path()
            / ("stl-test-" + std::to_string(random()) + "-" + std::to_string(random()));
        fs::create_directories(_dir);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(_dir, ignored);
        EngineTest::TearDown();
    }

    fs::path Path(const std::string& name = "Vesk_3DPrint.stl") const { return _dir / name; }

    // Bare names in no fixed order, which is enough for tests that expect one file or none.
    std::vector<fs::path> FolderEntries() const
    {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(_dir))
            out.push_back(e.path().filename());
        return out;
    }

    // Exports and reads the file back; fails the test when the export does.
    StlFile ExportAndRead(const std::vector<GameObject*>& objects)
    {
        EXPECT_TRUE(STL::Export(objects, Path(), false));
        StlFile f = ReadStl(Path());
        EXPECT_EQ(f.size, 84 + 50 * std::size_t(f.count));
        EXPECT_EQ(f.facets.size(), f.count);
        EXPECT_EQ(f.header, std::vector<unsigned char>(80, 0));
        for (const Facet& facet : f.facets)
            EXPECT_EQ(facet.attribute, 0);
        return f;
    }

    fs::path _dir;
};

TEST_F(STLTest, NoObjectsGiveAnEmptyFile)
{
    // 84 bytes are the header and a count of zero, so an empty export is still a well-formed file.
    StlFile f = ExportAndRead({});
    EXPECT_EQ(f.size, 84u);
    EXPECT_EQ(f.count, 0u);
    EXPECT_EQ(FolderEntries(), std::vector<fs::path>{"Vesk_3DPrint.stl"}); // no temporary left over
}

TEST_F(STLTest, UnitCubeHasOutwardUnitNormalsOfItsWrittenVertices)
{
    GameObject* cube = PrimitiveFactory::CreateCube();
    StlFile f = ExportAndRead({cube});
    ASSERT_EQ(f.count, 12u);
    EXPECT_EQ(f.size, 684u);
    for (const Facet& facet : f.facets) {
        // The normal is worked out again from the vertices as written, so it must fit their final
        // order and not the order in the mesh.
        Vector3 expected = glm::normalize(glm::cross(facet.v[1] - facet.v[0], facet.v[2] - facet.v[0]));
        ExpectNear(facet.normal, expected);
        EXPECT_NEAR(glm::length(facet.normal), 1.0f, 1e-6f);
        Vector3 centre = (facet.v[0] + facet.v[1] + facet.v[2]) / 3.0f;
        // The cube stands at the origin, so a facet's middle is also the direction away from the
        // cube's centre.
        EXPECT_GT(glm::dot(facet.normal, centre), 0.0f) << "faces must point out of the cube";
        // Each corner is at plus or minus 0.5 on every axis; without the signs they all come to
        // the same point.
        for (const Vector3& v : facet.v)
            ExpectNear(glm::abs(v), Vector3(0.5f));
    }
}

// Negating x alone would turn the triangle's winding round and its face inwards. Reversing the
// vertices turns it back, so the two steps belong together.
TEST_F(STLTest, TrianglesAreMirroredInXAndReversed)
{
    auto mesh = MakeMesh("Tri", {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}, {{0, 1, 2}});
    GameObject* go = MeshObject("Tri", mesh);
    go->transform()->localPosition = Vector3(10, 20, 30);
    StlFile f = ExportAndRead({go});
    ASSERT_EQ(f.count, 1u);
    // World a=(11,20,30) b=(10,22,30) c=(10,20,33); x negated; written c, b, a.
    ExpectNear(f.facets[0].v[0], {-10, 20, 33});
    ExpectNear(f.facets[0].v[1], {-10, 22, 30});
    ExpectNear(f.facets[0].v[2], {-11, 20, 30});
    // The two edges from the first written vertex: (-10, 22, 30) - (-10, 20, 33) is (0, 2, -3),
    // and (-11, 20, 30) - (-10, 20, 33) is (-1, 0, -3).
    Vector3 n = glm::normalize(glm::cross(Vector3(0, 2, -3), Vector3(-1, 0, -3)));
    ExpectNear(f.facets[0].normal, n);
}

TEST_F(STLTest, SubmeshesAreWrittenInOrder)
{
    // The first submesh holds two triangles and the second one, so facet 2 has to start from
    // vertex 4, the point (5, 5, 5).
    auto mesh = MakeMesh("Two", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 5, 5}},
        {{0, 1, 2, 0, 2, 3}, {4, 1, 3}});
    StlFile f = ExportAndRead({MeshObject("Two", mesh)});
    ASSERT_EQ(f.count, 3u);
    // Each facet's last written vertex is the first index of its triple.
    ExpectNear(f.facets[0].v[2], {0, 0, 0});
    ExpectNear(f.facets[0].v[0], {0, 1, 0});
    ExpectNear(f.facets[1].v[0], {0, 0, 1});
    ExpectNear(f.facets[2].v[2], {-5, 5, 5});
}

TEST_F(STLTest, CollectsObjectsInOrderFiltersBeforeSkinnedAndSkipsChildren)
{
    // All three vertices share one x, which serves as the mesh's label: whichever corner is read,
    // a facet at -2 came from tri(2).
    auto tri = [](float x) { return MakeMesh("T", {{x, 0, 0}, {x, 1, 0}, {x, 0, 1}}, {{0, 1, 2}}); };
    GameObject* first = GameObject::Create("First");
    // Added before the filters, still written after them.
    first->AddComponent<SkinnedMeshRenderer>()->sharedMesh = tri(3);
    first->AddComponent<MeshFilter>(tri(1));
    first->AddComponent<MeshFilter>();                  // no mesh: nothing
    first->AddComponent<SkinnedMeshRenderer>();         // no mesh: nothing
    first->AddComponent<MeshFilter>(tri(2));
    MeshObject("Child", tri(9), first->transform());    // not looked at
    GameObject* second = MeshObject("Second", tri(4));

    StlFile f = ExportAndRead({second, first});
    ASSERT_EQ(f.count, 4u);
    // The second object was passed first, so 4 leads. Then come the first object's filters, 1 and
    // 2, and its skinned mesh, 3. The child's 9 must not appear.
    const float expectedX[] = {-4, -1, -2, -3};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(f.facets[static_cast<std::size_t>(i)].v[0].x, expectedX[i]) << "facet " << i;
}

TEST_F(STLTest, SkinnedMeshIsWrittenInItsCurrentPose)
{
    GameObject* bone = GameObject::Create("Bone");
    GameObject* body = GameObject::Create("Body");
    auto mesh = MakeMesh("Skin", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 2}});
    // Each vertex hangs with full weight on a single bone whose bind pose is the identity, so
    // moving the bone moves the whole triangle by the same amount.
    mesh->boneWeights.resize(3);
    for (BoneWeight& w : mesh->boneWeights)
        w.weight[0] = 1.0f;
    mesh->bindposes = {Matrix4(1.0f)};
    auto* skinned = body->AddComponent<SkinnedMeshRenderer>();
    skinned->sharedMesh = mesh;
    skinned->bones = {Ref<Transform>(bone->transform())};

    // The bone moves up by 2 after the mesh is bound, and the body itself stays put, so a y of 2
    // in the file can come from the pose alone.
    bone->transform()->localPosition = Vector3(0, 2, 0);
    StlFile f = ExportAndRead({body});
    ASSERT_EQ(f.count, 1u);
    ExpectNear(f.facets[0].v[0], {0, 2, 1});
    ExpectNear(f.facets[0].v[1], {-1, 2, 0});
    ExpectNear(f.facets[0].v[2], {0, 2, 0});
    ExpectNear(mesh->vertices[0], {0, 0, 0}); // the shared mesh stays in its bind pose
}

// The three triangles have cross products of length 0, 1e-6 and 1e-4, which puts the writer's
// cut-off somewhere between the last two. The zero normals are compared without tolerance, so a
// tiny or NaN normal fails.
TEST_F(STLTest, DegenerateTrianglesGetAZeroNormal)
{
    auto mesh = MakeMesh("Flat",
        {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1e-3f, 0, 0}, {0, 1e-3f, 0}, {0, 0, 0}, {1e-2f, 0, 0},
            {0, 1e-2f, 0}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8}});
    StlFile f = ExportAndRead({MeshObject("Flat", mesh)});
    ASSERT_EQ(f.count, 3u);
    ExpectNear(f.facets[0].normal, {0, 0, 0}, 0.0f); // two equal vertices
    ExpectNear(f.facets[1].normal, {0, 0, 0}, 0.0f); // cross product 1e-6 long
    EXPECT_NEAR(glm::length(f.facets[2].normal), 1.0f, 1e-6f); // 1e-4 long: still a normal
}

// The print mode turns its container so that with the writer's mirror the
// file's (x, y, z) is the scene's (x, z, y).
TEST_F(STLTest, PrintContainerTurnsSceneHeightIntoFileZ)
{
    // A point at (1, 2, 3), and a turned, scaled part of a moved item.
    GameObject* single = MeshObject("Single", MakeMesh("S", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, {{0, 1, 2}}));
    const Vector3 local[] = {{1, 2, 3}, {-4, 0.5f, 7}, {0, -1, 0}};
    GameObject* item = GameObject::Create("Item");
    item->transform()->localPosition = Vector3(3, 0, -2);
    item->transform()->localRotation = Math::Euler(0, 30, 0);
    GameObject* part = MeshObject("Part", MakeMesh("P", {local[0], local[1], local[2]}, {{0, 1, 2}}), item->transform());
    part->transform()->localScale = Vector3(2, 1, 0.5f);
    Vector3 scene[3];
    // The scene's points are taken before the container exists, as its turn would change what
    // TransformPoint returns.
    for (int i = 0; i < 3; ++i)
        scene[i] = part->transform()->TransformPoint(local[i]);

    // As the print mode does: roots under an untouched container, then the container turned.
    GameObject* container = GameObject::Create("PrintContainer");
    // The world position is kept when the parent changes. The container must still be untouched
    // here, or the items would be adjusted to cancel its turn.
    single->transform()->SetParent(container->transform(), true);
    item->transform()->SetParent(container->transform(), true);
    container->transform()->SetEulerAngles(Vector3(90, 0, 0));
    container->transform()->localScale = Vector3(-1, 1, -1);

    // The part is passed by itself, because the export does not look at the children of the item.
    StlFile f = ExportAndRead({single, part});
    ASSERT_EQ(f.count, 2u);
    for (const Vector3& v : f.facets[0].v)
        ExpectNear(v, {1, 3, 2});
    for (int i = 0; i < 3; ++i) {
        const Vector3& p = scene[2 - i]; // written in reverse order
        ExpectNear(f.facets[1].v[i], {p.x, p.z, p.y}, 1e-4f);
    }
    // The mirrored, turned faces still point the way the scene's do.
    Vector3 sceneNormal = glm::normalize(glm::cross(scene[1] - scene[0], scene[2] - scene[0]));
    // Swapping y and z mirrors the triangle and the reversed order turns it again, so the normal
    // is the scene's with the same swap and no change of sign.
    ExpectNear(f.facets[1].normal, {sceneNormal.x, sceneNormal.z, sceneNormal.y}, 1e-4f);
}

TEST_F(STLTest, ReplacesAnExistingFile)
{
    {
        // The old content is longer than the 684 bytes of a cube, so any of it left behind the new
        // data would show in the size. The inner block closes the stream before the export starts.
        std::ofstream old(Path(), std::ios::binary);
        old << std::string(5000, 'x');
    }
    StlFile f = ExportAndRead({PrimitiveFactory::CreateCube()});
    EXPECT_EQ(f.size, 684u);
    EXPECT_EQ(FolderEntries(), std::vector<fs::path>{"Vesk_3DPrint.stl"});
}

// The export does not make the folder it is pointed at: it returns false, logs the path and leaves
// the disk as it was.
TEST_F(STLTest, MissingFolderIsAWarningAndLeavesNothing)
{
    LogCapture log;
    fs::path path = _dir / "missing" / "Vesk_3DPrint.stl";
    EXPECT_FALSE(STL::Export({PrimitiveFactory::CreateCube()}, path, false));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
        "<b>[STL]</b> Failed exporting binary STL file at: " + path.string() + "\n"));
    EXPECT_FALSE(fs::exists(_dir / "missing"));
    EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(STLTest, FailureWhileWritingKeepsTheExistingFile)
{
    {
        std::ofstream old(Path(), std::ios::binary);
        old << "good";
    }
    // Indices that no longer match the vertices fail half way through.
    auto broken = MakeMesh("Broken", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    // The triangle still names vertex 2 while just 0 and 1 are left, so the export fails when it
    // reaches this mesh.
    broken->vertices.resize(2);
    std::vector<GameObject*> objects;
    // The 2000 cubes are 24,000 facets or 1.2 MB, all of which come before the broken mesh.
    for (int i = 0; i < 2000; ++i)
        objects.push_back(PrimitiveFactory::CreateCube()); // more than one buffer of facets first
    objects.push_back(MeshObject("Broken", broken));

    LogCapture log;
    EXPECT_FALSE(STL::Export(objects, Path(), false));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "<b>[STL]</b> Failed exporting binary STL file at: "));
    // The warning names the object that failed, which lets a user find it in a large scene.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Broken"));
    std::vector<unsigned char> bytes = ReadBytes(Path());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "good");
    EXPECT_EQ(FolderEntries(), std::vector<fs::path>{"Vesk_3DPrint.stl"});
}

// A model of many buffers' worth: 6,000 cubes in a row, 72,000 facets, 3.6 MB.
std::vector<GameObject*> RowOfCubes()
{
    std::vector<GameObject*> cubes;
    for (int i = 0; i < 6000; ++i) {
        cubes.push_back(PrimitiveFactory::CreateCube());
        // Cubes 2 apart and 1 wide do not touch, and each gets an x of its own by which its facets
        // can be told.
        cubes.back()->transform()->SetPosition(Vector3(2.0f * i, 0.0f, 0.0f));
    }
    return cubes;
}

// A single cube serves as the pattern for the whole row. A buffer lost, repeated or written out of
// turn would shift the facets after it away from their pattern.
TEST_F(STLTest, AModelOfManyBuffersIsWrittenWholeAndInOrder)
{
    const StlFile one = ExportAndRead({PrimitiveFactory::CreateCube()});
    ASSERT_EQ(one.count, 12u);
    const StlFile row = ExportAndRead(RowOfCubes());
    ASSERT_EQ(row.count, 72000u);
    ASSERT_EQ(row.facets.size(), 72000u);
    for (std::size_t f = 0; f < row.facets.size(); ++f) {
        // Facet 25 is facet 1 of cube 2, so it must equal the pattern's facet 1 moved by -4 in x.
        const Facet& expected = one.facets[f % 12];
        const Vector3 shift(-2.0f * static_cast<float>(f / 12), 0.0f, 0.0f); // x mirrored
        ASSERT_EQ(row.facets[f].normal, expected.normal) << "facet " << f;
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(row.facets[f].v[k], expected.v[k] + shift) << "facet " << f;
    }
}

// Writes beyond `bytes` fail in this process as on a full disk, until the
// guard ends.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &_before);
        // Left at its default, the signal would end the test process. It is ignored before the
        // limit is lowered, and restored after the limit is raised again.
        _signal = std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails with EFBIG instead
        rlimit limit = _before;
        // Lowering the soft limit alone keeps the hard one in place, so the destructor may raise
        // it again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &_before);
        std::signal(SIGXFSZ, _signal);
    }

private:
    rlimit _before{};
    void (*_signal)(int) = nullptr;
};

TEST_F(STLTest, ADiskThatFillsUpWhileWritingIsAWarningAndKeepsTheExistingFile)
{
    {
        std::ofstream old(Path(), std::ios::binary);
        old << "good";
    }
    const std::vector<GameObject*> cubes = RowOfCubes();
    LogCapture log;
    {
        // 3 << 20 is 3,145,728 bytes, less than the 3,600,084 the row needs, so the space runs out
        // after most of the data. The block ends before the checks, which then run without the
        // limit.
        FileSizeLimit full(3 << 20);
        EXPECT_FALSE(STL::Export(cubes, Path(), false));
    }
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
        "<b>[STL]</b> Failed exporting binary STL file at: " + Path().string() + "\ncannot write "));
    std::vector<unsigned char> bytes = ReadBytes(Path());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "good");
    EXPECT_EQ(FolderEntries(), std::vector<fs::path>{"Vesk_3DPrint.stl"}); // no temporary file left
    // With room again the same export goes through.
    EXPECT_TRUE(STL::Export(cubes, Path(), false));
    EXPECT_EQ(fs::file_size(Path()), 84u + 50u * 72000u);
}

// Asking for text is logged as an error and not as a warning like a failed write, and no file is
// begun.
TEST_F(STLTest, TextFormIsRefused)
{
    LogCapture log;
    EXPECT_FALSE(STL::Export({PrimitiveFactory::CreateCube()}, Path(), true));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "<b>[STL]</b> "));
    EXPECT_TRUE(FolderEntries().empty());
}

} // namespace

// An odd number of negative scales mirrors a part and turns its winding round; an even number is
// just a turn. The cases cover both, with and without the container, whose own two negative signs
// add no mirroring.
TEST_F(STLTest, EveryPartFacesOutwardWhateverItsTransformMirrors)
{
    struct Case {
        Vector3 scale;
        bool inPrintContainer;
    };
    for (const Case& c : {Case{{1, 1, 1}, false}, Case{{-1, 1, 1}, false}, Case{{-1, -1, 1}, false},
                          Case{{-2, 1, -1}, false}, Case{{-1, -1, -1}, false}, Case{{1, 1, 1}, true},
                          Case{{-1, 1, 1}, true}, Case{{3, -1, 2}, true}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale.x << " " << c.scale.y << " " << c.scale.z
                                        << (c.inPrintContainer ? " in the print container" : ""));
        GameObject* cube = PrimitiveFactory::CreateCube();
        cube->transform()->localScale = c.scale;
        // The cube is moved off the origin, so the outward direction has to be measured from its
        // own centre.
        cube->transform()->localPosition = Vector3(4, 1, -2);
        GameObject* container = nullptr;
        if (c.inPrintContainer) {
            container = GameObject::Create("PrintContainer");
            cube->transform()->SetParent(container->transform(), true);
            container->transform()->SetEulerAngles(Vector3(90, 0, 0));
            container->transform()->localScale = Vector3(-1, 1, -1);
        }
        StlFile f = ExportAndRead({cube});
        ASSERT_EQ(f.count, 12u);
        Vector3 centre(0.0f);
        for (const Facet& facet : f.facets)
            for (const Vector3& v : facet.v)
                centre += v / 36.0f;
        for (const Facet& facet : f.facets) {
            const Vector3 mid = (facet.v[0] + facet.v[1] + facet.v[2]) / 3.0f;
            EXPECT_GT(glm::dot(facet.normal, mid - centre), 0.0f) << "a face points into its part";
        }
        // The cube is a child of the container where there is one, so the topmost object is the
        // one to destroy before the next case.
        DestroyImmediate(container ? container : cube);
    }
}
