/*
 * Checks how renderers share or copy their data, and how meshes, bounds, skinning and layers
 * answer. Materials and meshes are held by shared pointers: the shared accessors give the common
 * object, while material(), materials() and mesh() put a private copy in its place and return that
 * one until a shared one is set again. The sharing tests change one side and then check whether
 * the other side followed.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveFactory.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Layers.h"
#include "tests/support/EngineTest.h"

#include <stdexcept>

namespace {

class RendererTest : public EngineTest {};

TEST_F(RendererTest, MaterialWriteMakesAPerRendererCopyOnce)
{
    auto shared = std::make_shared<Material>("Paint");
    shared->color = Color(0, 0, 1);
    auto* a = GameObject::Create("a")->AddComponent<MeshRenderer>();
    auto* b = GameObject::Create("b")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);

    // The call to material() itself makes the copy and puts it in the renderer's slot, so the red
    // goes to the copy and b keeps the blue original.
    a->material()->color = Color(1, 0, 0);
    EXPECT_EQ(shared->color, Color(0, 0, 1));
    EXPECT_EQ(b->sharedMaterial(), shared);
    EXPECT_NE(a->sharedMaterial(), shared);
    EXPECT_EQ(a->sharedMaterial()->color, Color(1, 0, 0));
    EXPECT_EQ(a->sharedMaterial()->name, "Paint (Instance)");
    // Later reads reuse the copy.
    EXPECT_EQ(a->material(), a->sharedMaterial());

    // Writing through sharedMaterial changes every renderer that shares it.
    b->sharedMaterial()->color.a = 0.5f;
    EXPECT_FLOAT_EQ(shared->color.a, 0.5f);

    // Putting a shared material back drops the copy; the next write copies again.
    a->SetSharedMaterial(shared);
    // The shared alpha became 0.5 through b above, so a fresh copy shows 0.5, where the dropped
    // red one would still have its old alpha.
    auto again = a->material();
    EXPECT_NE(again, shared);
    EXPECT_FLOAT_EQ(again->color.a, 0.5f);
}

TEST_F(RendererTest, MaterialsCopiesEverySlotAndSetMaterialIsOwn)
{
    auto m0 = std::make_shared<Material>("m0");
    auto m1 = std::make_shared<Material>("m1");
    auto* r = GameObject::Create("r")->AddComponent<MeshRenderer>();
    // m0 fills slots 0 and 2, which shows whether copies are made per slot or per distinct
    // material.
    r->SetSharedMaterials({m0, m1, m0});
    auto own = r->materials();
    ASSERT_EQ(own.size(), 3u);
    own[2]->color = Color::black();
    EXPECT_EQ(m0->color, Color::white());
    EXPECT_NE(own[0], own[2]); // slots are copied one by one
    EXPECT_EQ(r->materials()[2], own[2]);

    auto mine = std::make_shared<Material>("mine");
    // A material set this way already counts as the renderer's own, so material() returns the same
    // pointer instead of a copy.
    r->SetMaterial(mine);
    EXPECT_EQ(r->material(), mine);
}

TEST_F(RendererTest, InstantiatedRendererCopiesOnItsOwnFirstWrite)
{
    auto shared = std::make_shared<Material>("Paint");
    GameObject* model = GameObject::Create("model");
    auto* r = model->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(shared);
    r->material()->color = Color(1, 0, 0);

    auto* copy = Instantiate(model)->GetComponent<MeshRenderer>();
    // The clone starts out on the very material that is r's private copy, but owning it does not
    // carry over: the clone's first write copies again and leaves r red.
    EXPECT_EQ(copy->sharedMaterial(), r->sharedMaterial());
    copy->material()->color = Color(0, 1, 0);
    EXPECT_EQ(r->sharedMaterial()->color, Color(1, 0, 0));
    EXPECT_EQ(copy->sharedMaterial()->color, Color(0, 1, 0));
}

TEST_F(RendererTest, MaterialFloatsAddressFieldsByName)
{
    Material m;
    m.SetFloat("color.a", 0.25f);
    m.SetFloat("mainTextureOffset.x", 0.5f);
    m.SetFloat("mainTextureScale.y", 3.0f);
    // Unlike the dotted names above, this value is read back by name through GetFloat; a name that
    // was not set makes HasFloat false.
    m.SetFloat("_Glow", 2.0f);
    EXPECT_FLOAT_EQ(m.color.a, 0.25f);
    EXPECT_EQ(m.mainTextureOffset, Vector2(0.5f, 0.0f));
    EXPECT_EQ(m.mainTextureScale, Vector2(1.0f, 3.0f));
    EXPECT_FLOAT_EQ(m.GetFloat("_Glow"), 2.0f);
    EXPECT_FALSE(m.HasFloat("_Other"));
    m.SetTransparent(true);
    EXPECT_EQ(m.renderMode, RenderMode::TRANSPARENT);
}

TEST_F(RendererTest, MeshKeepsTrianglesPerSubmeshAndChecksThem)
{
    Mesh mesh;
    // Vertices go in first because SetTriangles checks indices against them: with four vertices, 3
    // is the highest index allowed and 4 is refused below.
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}};
    mesh.SetTriangles({0, 1, 2, 0, 2, 1}, 0);
    mesh.SetTriangles({0, 3, 1}, 1);
    EXPECT_EQ(mesh.subMeshCount(), 2);
    EXPECT_EQ(mesh.GetTriangles(1), (std::vector<int>{0, 3, 1}));
    EXPECT_EQ(mesh.triangles().size(), 9u);
    EXPECT_THROW(mesh.SetTriangles({0, 1}, 0), std::out_of_range);
    EXPECT_THROW(mesh.SetTriangles({0, 1, 4}, 0), std::out_of_range);
    EXPECT_EQ(mesh.GetTriangles(0).size(), 6u); // unchanged by the refused lists
    mesh.RecalculateBounds();
    EXPECT_EQ(mesh.bounds().min(), Vector3(0, 0, 0));
    EXPECT_EQ(mesh.bounds().max(), Vector3(1, 1, 2));
}

TEST_F(RendererTest, CubeMeshFacesPointOutward)
{
    auto cube = PrimitiveFactory::CubeMesh();
    // Six faces of four corners each give 24 vertices, so faces share none and each keeps its own
    // normal; two triangles a face give 6 * 2 * 3 = 36 indices.
    ASSERT_EQ(cube->vertices.size(), 24u);
    const auto& tris = cube->GetTriangles(0);
    ASSERT_EQ(tris.size(), 36u);
    for (std::size_t i = 0; i < tris.size(); i += 3) {
        Vector3 a = cube->vertices[tris[i]], b = cube->vertices[tris[i + 1]], c = cube->vertices[tris[i + 2]];
        Vector3 faceNormal = glm::normalize(glm::cross(b - a, c - a));
        Vector3 centre = (a + b + c) / 3.0f;
        EXPECT_GT(glm::dot(faceNormal, centre), 0.0f) << "triangle " << i / 3;
        EXPECT_NEAR(glm::dot(faceNormal, cube->normals[tris[i]]), 1.0f, 1e-5f);
    }
    // CubeMesh hands the same mesh to its callers, so the normals are recalculated on a copy.
    Mesh copy = *cube;
    copy.RecalculateNormals();
    for (std::size_t i = 0; i < copy.normals.size(); ++i)
        EXPECT_NEAR(glm::dot(copy.normals[i], cube->normals[i]), 1.0f, 1e-5f);
    EXPECT_EQ(cube->bounds().size(), Vector3(1.0f));
}

TEST_F(RendererTest, CreateCubeIsACubePrimitive)
{
    GameObject* parent = GameObject::Create("parent");
    GameObject* cube = PrimitiveFactory::CreateCube("Rail", parent->transform());
    EXPECT_EQ(cube->name, "Rail");
    EXPECT_EQ(cube->transform()->parent(), parent->transform());
    ASSERT_NE(cube->GetComponent<MeshFilter>(), nullptr);
    EXPECT_EQ(cube->GetComponent<MeshFilter>()->sharedMesh, PrimitiveFactory::CubeMesh());
    ASSERT_NE(cube->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(cube->GetComponent<MeshRenderer>()->sharedMaterial(), PrimitiveFactory::DefaultMaterial());
    ASSERT_NE(cube->GetComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(cube->GetComponent<BoxCollider>()->size, Vector3(1.0f));
}

TEST_F(RendererTest, RendererBoundsAreInWorldSpace)
{
    GameObject* cube = PrimitiveFactory::CreateCube();
    cube->transform()->SetPosition({10, 0, 0});
    cube->transform()->localScale = {2, 1, 4};
    cube->transform()->SetEulerAngles({0, 90, 0});
    Bounds b = cube->GetComponent<MeshRenderer>()->bounds();
    EXPECT_NEAR(b.center.x, 10.0f, 1e-5f);
    // The quarter turn about y swaps the scaled sides: the 4 along local z comes to lie along
    // world x, and the 2 along local x along world z.
    EXPECT_NEAR(b.size().x, 4.0f, 1e-5f);
    EXPECT_NEAR(b.size().z, 2.0f, 1e-5f);
}

TEST_F(RendererTest, MeshFilterMeshIsAPrivateCopy)
{
    GameObject* cube = PrimitiveFactory::CreateCube();
    auto* filter = cube->GetComponent<MeshFilter>();
    Mesh* own = filter->mesh();
    own->vertices[0] = Vector3(9.0f);
    EXPECT_NE(PrimitiveFactory::CubeMesh()->vertices[0], Vector3(9.0f));
    EXPECT_EQ(filter->mesh(), own);
    // Setting sharedMesh retires the private copy, so the next mesh() must copy the cube again
    // rather than hand out the common one.
    filter->sharedMesh = PrimitiveFactory::CubeMesh();
    EXPECT_NE(filter->mesh(), PrimitiveFactory::CubeMesh().get());
}

TEST_F(RendererTest, BakeMeshGivesTheCurrentPose)
{
    auto mesh = std::make_shared<Mesh>("Figure");
    mesh->vertices = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}};
    mesh->SetTriangles({0, 1, 2}, 0);
    GameObject* figure = GameObject::Create("figure");
    figure->transform()->SetPosition({5, 0, 0});
    auto* skin = figure->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = mesh;

    Mesh baked;
    skin->BakeMesh(baked);
    // The figure stands at x = 5, yet the vertices match: baked positions are in the figure's own
    // space.
    EXPECT_EQ(baked.vertices, mesh->vertices); // no bones: the mesh as it is

    // Two bones: the lower one stays, the upper one (and the vertices it
    // moves) is lifted by 1; the middle vertex is shared half and half.
    GameObject* lower = GameObject::Create("lower", figure->transform());
    GameObject* upper = GameObject::Create("upper", figure->transform());
    upper->transform()->localPosition = {0, 2, 0};
    // Each bind pose takes a vertex from the figure's space to its bone's rest space, so it must
    // be computed before upper moves to y = 3; computed later, the move would cancel out. The
    // order matches skin->bones.
    mesh->bindposes = {glm::inverse(lower->transform()->localToWorldMatrix()) *
                           figure->transform()->localToWorldMatrix(),
                       glm::inverse(upper->transform()->localToWorldMatrix()) * figure->transform()->localToWorldMatrix()};
    mesh->boneWeights.resize(3);
    mesh->boneWeights[0] = {{0, 0, 0, 0}, {1, 0, 0, 0}};
    // Bone indices come first, then weights: half of y = 1 from lower and half of y = 2 from upper
    // give 1.5.
    mesh->boneWeights[1] = {{0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}};
    mesh->boneWeights[2] = {{1, 0, 0, 0}, {1, 0, 0, 0}};
    skin->bones = {lower->transform(), upper->transform()};
    upper->transform()->localPosition = {0, 3, 0};
    skin->BakeMesh(baked);
    ASSERT_EQ(baked.vertices.size(), 3u);
    EXPECT_NEAR(baked.vertices[0].y, 0.0f, 1e-5f);
    EXPECT_NEAR(baked.vertices[1].y, 1.5f, 1e-5f);
    EXPECT_NEAR(baked.vertices[2].y, 3.0f, 1e-5f);
    EXPECT_EQ(baked.GetTriangles(0), mesh->GetTriangles(0));
}

TEST(LayersTest, NamesAndMasks)
{
    struct Case {
        const char* name;
        int layer;
    } cases[] = {{"Default", 0}, {"UI", 5}, {"Item", 8}, {"Floor", 9}, {"CameraMoveFloor", 10}, {"Nope", -1}, {"", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(Layers::NameToLayer(c.name), c.layer) << c.name;
        if (c.layer >= 0) {
            EXPECT_EQ(Layers::LayerToName(c.layer), c.name);
        }
    }
    // Bits 8 and 9 give 256 + 512 = 768; an unknown name adds no bit.
    EXPECT_EQ(Layers::GetMask({"Item", "Floor"}), (1u << 8) | (1u << 9));
    EXPECT_EQ(Layers::GetMask({"Nope"}), 0u);
    EXPECT_EQ(Layers::LayerToName(40), "");
}

} // namespace
