#include "engine/render/PrimitiveFactory.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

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
        Vector3 u = std::abs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        Vector3 v = glm::cross(n, u);
        int base = static_cast<int>(mesh->vertices.size());
        const Vector2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        for (const Vector2& c : corners) {
            mesh->vertices.push_back(n * 0.5f + u * c.x + v * c.y);
            mesh->normals.push_back(n);
            mesh->uv.push_back(c + Vector2(0.5f));
        }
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

std::shared_ptr<Mesh> MakeQuad()
{
    auto mesh = std::make_shared<Mesh>("Quad");
    mesh->vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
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
