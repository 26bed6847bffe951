/*
 * Maintains a mesh's triangle lists, one per submesh, and what is derived from them and the
 * vertices: bounds, normals and coarser detail levels. Vertices come first, since SetTriangles
 * checks indices against them; detail levels come last, since SetTriangles drops them. Bounds and
 * normals change only when recalculated or cleared.
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <stdexcept>

void Mesh::SetSubMeshCount(int count)
{
    _submeshes.resize(static_cast<std::size_t>(std::max(count, 0)));
}

void Mesh::SetTriangles(std::vector<int> triangles, int submesh)
{
    if (submesh < 0)
        throw std::out_of_range("negative submesh index");
    if (triangles.size() % 3 != 0)
        throw std::out_of_range("triangle index list length is not a multiple of 3");
    // All checks run before anything is stored, so a throw leaves the mesh as it was.
    for (int i : triangles)
        if (i < 0 || static_cast<std::size_t>(i) >= vertices.size())
            throw std::out_of_range("triangle index outside the vertices");
    // Setting submesh 2 on a mesh without submeshes makes three, the first two empty.
    if (submesh >= subMeshCount())
        SetSubMeshCount(submesh + 1);
    _submeshes[static_cast<std::size_t>(submesh)] = std::move(triangles);
    _detailLevels.levels.clear();
}

const std::vector<int>& Mesh::GetTriangles(int submesh) const
{
    return _submeshes.at(static_cast<std::size_t>(submesh));
}

std::vector<int> Mesh::triangles() const
{
    std::vector<int> all;
    for (auto& s : _submeshes)
        all.insert(all.end(), s.begin(), s.end());
    return all;
}

void Mesh::RecalculateBounds()
{
    if (vertices.empty()) {
        _bounds = Bounds();
        return;
    }
    Vector3 lo = vertices[0], hi = vertices[0];
    for (auto& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    _bounds = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals()
{
    normals.assign(vertices.size(), Vector3(0.0f));
    for (auto& s : _submeshes)
        for (std::size_t i = 0; i + 2 < s.size(); i += 3) {
            const Vector3 &a = vertices[s[i]], &b = vertices[s[i + 1]], &c = vertices[s[i + 2]];
            // Left-handed, clockwise front faces: (b - a) x (c - a) points out.
            Vector3 n = glm::cross(b - a, c - a);
            // The cross product is left unnormalised: its length is twice the triangle's area, so
            // larger triangles weigh more in a shared vertex's normal.
            normals[s[i]] += n;
            normals[s[i + 1]] += n;
            normals[s[i + 2]] += n;
        }
    // Vertices without a triangle, or with only degenerate ones, keep a zero normal instead of
    // being divided by zero.
    for (auto& n : normals)
        if (float len = glm::length(n); len > 0.0f)
            n /= len;
}

void Mesh::Clear()
{
    vertices.clear();
    normals.clear();
    uv.clear();
    boneWeights.clear();
    bindposes.clear();
    _submeshes.clear();
    _bounds = Bounds();
    _detailLevels.levels.clear();
}

void Mesh::SetDetailLevels(std::vector<MeshDetailLevel> levels)
{
    float previous = 0.0f;
    for (const MeshDetailLevel& level : levels) {
        if (!level.mesh || level.mesh.get() == this)
            throw std::invalid_argument("a detail level needs a mesh of its own");
        if (level.mesh->subMeshCount() != subMeshCount())
            throw std::invalid_argument("a detail level needs the submesh count of its mesh");
        // Written as a negation so that NaN fails too; as previous starts at 0, the first size
        // must be positive.
        if (!(level.pixelSize > previous) || !std::isfinite(level.pixelSize))
            throw std::invalid_argument("detail levels go by growing, finite pixel size");
        previous = level.pixelSize;
    }
    _detailLevels.levels = std::move(levels);
}

const std::shared_ptr<Mesh>& Mesh::ForPixelSize(const std::shared_ptr<Mesh>& mesh, float pixelSize)
{
    // With levels at 2 and 8, a pixelSize of 5 picks the level at 2, while 1 or NaN keeps the mesh
    // itself. The result refers to the caller's pointer or into the level list, so it must not
    // outlive either.
    const std::shared_ptr<Mesh>* chosen = &mesh;
    for (const MeshDetailLevel& level : mesh->_detailLevels.levels) {
        if (!(level.pixelSize <= pixelSize))
            break;
        chosen = &level.mesh;
    }
    return *chosen;
}
