/*
 * Builds the cube, quad and cylinder meshes in code and wraps the first two in scene objects. The
 * builders fill vertices, normals and uv first and hand the triangles over last, since the winding
 * tests read positions back from the mesh. The public mesh functions run a builder on first
 * request and keep the result in a function-local static, so later calls return the same pointer.
 * Created objects take those cached meshes and one cached material, so two cubes share both.
 */
#include "engine/render/PrimitiveFactory.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

namespace {
std::shared_ptr<Mesh> MakeCube()
{
    auto mesh = std::make_shared<Mesh>("Cube");
    // Per face: outward normal and two in-face axes u, v with u x v = -normal,
    // so that (0, 1, 2) runs clockwise seen from outside (front faces of a
    // left-handed scene).
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<int> tris;
    for (const Vector3& n : normals) {
        // The helper axis must not be parallel to n, or the cross product below would be zero and
        // the face would collapse. The two y faces therefore take x, the other four take y.
        Vector3 u = std::abs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        Vector3 v = glm::cross(n, u);
        // Read before the corners are pushed, so it is the index of this face's first corner: 0,
        // 4, 8 and so on up to 20.
        int base = static_cast<int>(mesh->vertices.size());
        const Vector2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        for (const Vector2& c : corners) {
            mesh->vertices.push_back(n * 0.5f + u * c.x + v * c.y);
            mesh->normals.push_back(n);
            mesh->uv.push_back(c + Vector2(0.5f));
        }
        // The winding is measured on the corners just added. For the +x face they are (0.5, -0.5,
        // -0.5), (0.5, 0.5, -0.5) and (0.5, 0.5, 0.5); the cross product is (1, 0, 0), its dot
        // with n is 1, and the order 0, 1, 2 stays.
        Vector3 a = mesh->vertices[base], b = mesh->vertices[base + 1], c = mesh->vertices[base + 2];
        bool clockwise = glm::dot(glm::cross(b - a, c - a), n) > 0.0f;
        if (clockwise)
            tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else
            tris.insert(tris.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    mesh->SetTriangles(std::move(tris), 0);
    mesh->RecalculateBounds();
    return mesh;
}

// Appends triangle (a, b, c) in the order whose (b - a) x (c - a) points
// along `outward`: a front face seen from outside.
void AddOutwardTriangle(const Mesh& mesh, std::vector<int>& tris, int a, int b, int c, const Vector3& outward)
{
    // The three vertices must already be in the mesh. A triangle without area gives 0 and keeps
    // the order it came in.
    const Vector3 &va = mesh.vertices[a], &vb = mesh.vertices[b], &vc = mesh.vertices[c];
    if (glm::dot(glm::cross(vb - va, vc - va), outward) >= 0.0f)
        tris.insert(tris.end(), {a, b, c});
    else
        tris.insert(tris.end(), {a, c, b});
}

std::shared_ptr<Mesh> MakeCylinder(int n)
{
    auto mesh = std::make_shared<Mesh>("Cylinder");
    constexpr float kTwoPi = 6.28318530717958647692f;
    // The ring lies at y = 0 and is shifted up or down by the side and the caps alike, so their
    // rims meet at the same positions.
    std::vector<Vector3> ring;
    for (int i = 0; i < n; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(n);
        ring.emplace_back(0.5f * std::cos(a), 0.0f, 0.5f * std::sin(a));
    }
    std::vector<int> tris;
    // The side: one bottom and one top vertex per ring point, normals
    // pointing away from the axis. The seam repeats the first column so that
    // the texture coordinates run 0 to 1 around.
    const int side = 0;
    // This makes n + 1 columns of two vertices, 50 for n = 24. The modulo takes the last column's
    // position from ring[0] instead of computing a full turn, so rounding cannot open a gap at the
    // seam.
    for (int i = 0; i <= n; ++i) {
        const Vector3& p = ring[static_cast<std::size_t>(i % n)];
        const Vector3 normal = glm::normalize(p);
        const float u = static_cast<float>(i) / static_cast<float>(n);
        mesh->vertices.push_back(p + Vector3(0.0f, -0.5f, 0.0f));
        mesh->normals.push_back(normal);
        mesh->uv.emplace_back(u, 0.0f);
        mesh->vertices.push_back(p + Vector3(0.0f, 0.5f, 0.0f));
        mesh->normals.push_back(normal);
        mesh->uv.emplace_back(u, 1.0f);
    }
    for (int i = 0; i < n; ++i) {
        const int b0 = side + 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        // The angle halfway between the two columns gives the flat quad's outward direction, which
        // decides the winding of both its triangles.
        const float mid = kTwoPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        const Vector3 outward(std::cos(mid), 0.0f, std::sin(mid));
        AddOutwardTriangle(*mesh, tris, b0, t0, t1, outward);
        AddOutwardTriangle(*mesh, tris, b0, t1, b1, outward);
    }
    // The caps: a centre and a ring of their own with flat normals.
    for (const float y : {-0.5f, 0.5f}) {
        const Vector3 normal(0.0f, y > 0.0f ? 1.0f : -1.0f, 0.0f);
        const int centre = static_cast<int>(mesh->vertices.size());
        mesh->vertices.emplace_back(0.0f, y, 0.0f);
        mesh->normals.push_back(normal);
        mesh->uv.emplace_back(0.5f, 0.5f);
        for (const Vector3& p : ring) {
            mesh->vertices.push_back(p + Vector3(0.0f, y, 0.0f));
            mesh->normals.push_back(normal);
            mesh->uv.emplace_back(p.x + 0.5f, p.z + 0.5f);
        }
        // The ring starts at centre + 1 and the modulo closes the fan: with n = 24 the last
        // triangle joins the centre, centre + 24 and centre + 1.
        for (int i = 0; i < n; ++i)
            AddOutwardTriangle(*mesh, tris, centre, centre + 1 + i, centre + 1 + (i + 1) % n, normal);
    }
    mesh->SetTriangles(std::move(tris), 0);
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> MakeQuad()
{
    auto mesh = std::make_shared<Mesh>("Quad");
    mesh->vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    // The normal must agree with the triangle order below: (0, 2, 1) has the cross product (1, 1,
    // 0) x (1, 0, 0) = (0, 0, -1).
    mesh->normals.assign(4, Vector3(0, 0, -1));
    mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Clockwise seen from -z.
    mesh->SetTriangles({0, 2, 1, 0, 3, 2}, 0);
    mesh->RecalculateBounds();
    return mesh;
}

GameObject* MakeObject(const std::string& name, Transform* parent, std::shared_ptr<Mesh> mesh)
{
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<MeshFilter>(std::move(mesh));
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(PrimitiveFactory::DefaultMaterial());
    return go;
}
} // namespace

std::shared_ptr<Mesh> PrimitiveFactory::CubeMesh()
{
    static const std::shared_ptr<Mesh> cube = MakeCube();
    return cube;
}

std::shared_ptr<Mesh> PrimitiveFactory::QuadMesh()
{
    static const std::shared_ptr<Mesh> quad = MakeQuad();
    return quad;
}

std::shared_ptr<Mesh> PrimitiveFactory::CylinderMesh(int segments)
{
    if (segments < 3)
        throw std::invalid_argument("a cylinder needs at least 3 segments, not " + std::to_string(segments));
    // Built on the main thread, like every mesh.
    static std::map<int, std::shared_ptr<Mesh>> cylinders;
    // A first request inserts a null entry, which is then filled through the reference. Should the
    // build throw, the entry stays null and the next call tries again. Entries are never removed,
    // so each distinct segment count keeps one mesh in memory.
    std::shared_ptr<Mesh>& cylinder = cylinders[segments];
    if (!cylinder)
        cylinder = MakeCylinder(segments);
    return cylinder;
}

std::shared_ptr<Material> PrimitiveFactory::DefaultMaterial()
{
    static const std::shared_ptr<Material> material = std::make_shared<Material>("Default-Material");
    return material;
}

GameObject* PrimitiveFactory::CreateCube(const std::string& name, Transform* parent)
{
    GameObject* go = MakeObject(name, parent, CubeMesh());
    go->AddComponent<BoxCollider>();
    return go;
}

GameObject* PrimitiveFactory::CreateQuad(const std::string& name, Transform* parent)
{
    return MakeObject(name, parent, QuadMesh());
}
