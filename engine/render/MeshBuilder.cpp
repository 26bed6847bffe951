#include "engine/render/MeshBuilder.h"

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveFactory.h"
#include "engine/scene/GameObject.h"

#include <cmath>
#include <stdexcept>

namespace {

bool Finite(const Matrix4& m)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r]))
                return false;
    return true;
}

void RequirePositive(const Vector3& size, const char* what)
{
    if (!(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f) || !std::isfinite(size.x) || !std::isfinite(size.y)
        || !std::isfinite(size.z))
        throw std::invalid_argument(std::string("a mesh piece needs a positive, finite ") + what);
}

} // namespace

int MeshBuilder::SubMeshOf(const std::shared_ptr<Material>& material)
{
    for (std::size_t i = 0; i < _materials.size(); ++i)
        if (_materials[i] == material)
            return static_cast<int>(i);
    _materials.push_back(material);
    _triangles.emplace_back();
    return static_cast<int>(_materials.size()) - 1;
}

void MeshBuilder::Add(const Mesh& source, const Matrix4& transform, const std::shared_ptr<Material>& material)
{
    if (!material)
        throw std::invalid_argument("a mesh piece needs a material");
    const glm::mat3 linear(transform);
    const float det = glm::determinant(linear);
    if (!Finite(transform) || !std::isfinite(det) || std::abs(det) < 1e-12f)
        throw std::invalid_argument("a mesh piece's transform flattens it or is not finite");
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    const int submesh = SubMeshOf(material);
    const int base = static_cast<int>(_vertices.size());
    for (std::size_t i = 0; i < source.vertices.size(); ++i) {
        _vertices.push_back(Vector3(transform * Vector4(source.vertices[i], 1.0f)));
        Vector3 n = i < source.normals.size() ? normalMatrix * source.normals[i] : Vector3(0.0f);
        const float len = glm::length(n);
        _normals.push_back(len > 0.0f ? n / len : n);
        _uv.push_back(i < source.uv.size() ? source.uv[i] : Vector2(0.0f));
    }
    // A mirroring transform turns the winding inside out; reversing each
    // triangle keeps it facing outward.
    const bool mirrors = det < 0.0f;
    std::vector<int>& out = _triangles[static_cast<std::size_t>(submesh)];
    for (int s = 0; s < source.subMeshCount(); ++s) {
        const std::vector<int>& tris = source.GetTriangles(s);
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
            out.push_back(base + tris[t]);
            out.push_back(base + tris[t + (mirrors ? 2 : 1)]);
            out.push_back(base + tris[t + (mirrors ? 1 : 2)]);
        }
    }
}

void MeshBuilder::AddBox(const Vector3& center, const Vector3& size, const std::shared_ptr<Material>& material,
    const Quaternion& rotation)
{
    RequirePositive(size, "box size");
    Add(*PrimitiveFactory::CubeMesh(), Math::TRS(center, rotation, size), material);
}

void MeshBuilder::AddCylinder(const Vector3& center, float diameter, float length,
    const std::shared_ptr<Material>& material, const Quaternion& rotation, int segments)
{
    RequirePositive(Vector3(diameter, length, diameter), "cylinder diameter and length");
    Add(*PrimitiveFactory::CylinderMesh(segments), Math::TRS(center, rotation, Vector3(diameter, length, diameter)), material);
}

std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) const
{
    auto mesh = std::make_shared<Mesh>(std::move(name));
    mesh->vertices = _vertices;
    mesh->normals = _normals;
    mesh->uv = _uv;
    for (std::size_t s = 0; s < _triangles.size(); ++s)
        mesh->SetTriangles(_triangles[s], static_cast<int>(s));
    mesh->RecalculateBounds();
    return mesh;
}

void MeshBuilder::ApplyTo(GameObject* object, std::string name) const
{
    auto* filter = object->GetComponent<MeshFilter>();
    if (!filter)
        filter = object->AddComponent<MeshFilter>();
    filter->SetMesh(Build(std::move(name)));
    auto* renderer = object->GetComponent<MeshRenderer>();
    if (!renderer)
        renderer = object->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterials(_materials);
}
