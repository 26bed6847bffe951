#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Math.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// Up to four bones that move a vertex, with weights summing to 1.
struct BoneWeight {
    std::array<int, 4> boneIndex{0, 0, 0, 0};
    std::array<float, 4> weight{0.0f, 0.0f, 0.0f, 0.0f};
};

class Mesh;

// A coarser stand-in of a mesh for far views: it may be drawn wherever one
// pixel spans at least `pixelSize` units of the mesh's own space, because
// what it leaves out would cover less than that pixel.
struct MeshDetailLevel {
    float pixelSize = 0.0f;
    std::shared_ptr<Mesh> mesh;
};

// Geometry in the object's local space: vertex positions with optional
// normals and texture coordinates, and one triangle index list per
// submesh (each submesh is drawn with the renderer's material of the same
// slot). Meshes are shared between mesh filters through shared_ptr.
class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    // For skinned meshes: per-vertex bone weights and, per bone, the matrix
    // from mesh space to the bone's space in the bind pose.
    std::vector<BoneWeight> boneWeights;
    std::vector<Matrix4> bindposes;

    Mesh() = default;
    explicit Mesh(std::string meshName) : name(std::move(meshName)) {}

    int subMeshCount() const { return static_cast<int>(_submeshes.size()); }
    // Grows with empty submeshes or drops the last ones.
    void SetSubMeshCount(int count);
    // Replaces the index list of one submesh (growing the count as needed).
    // Throws std::out_of_range for an index outside the vertices or a list
    // whose length is not a multiple of 3.
    void SetTriangles(std::vector<int> triangles, int submesh = 0);
    const std::vector<int>& GetTriangles(int submesh) const;
    // Every submesh's indices, one after the other.
    std::vector<int> triangles() const;

    // Box around the vertices (empty box at the origin without vertices).
    const Bounds& bounds() const { return _bounds; }
    void RecalculateBounds();
    // Area-weighted smooth normals from the triangles.
    void RecalculateNormals();
    // Drops everything but the name.
    void Clear();

    // The coarser stand-ins, by growing pixel size, each with this mesh's
    // submesh count. They describe the geometry they were made from: a copy
    // of this mesh, Clear and SetTriangles drop them, and whoever changes the
    // vertices in place must set them again.
    const std::vector<MeshDetailLevel>& detailLevels() const { return _detailLevels.levels; }
    // Throws std::invalid_argument for a level without a mesh, with another
    // submesh count, or out of order.
    void SetDetailLevels(std::vector<MeshDetailLevel> levels);
    // What to draw of `mesh` where one pixel spans `pixelSize` units of its
    // space: the coarsest level allowed there, or `mesh` itself.
    static const std::shared_ptr<Mesh>& ForPixelSize(const std::shared_ptr<Mesh>& mesh, float pixelSize);

private:
    // Levels belong to the geometry they were made from: copying a mesh
    // (to edit it) leaves them behind.
    struct DetailLevels {
        std::vector<MeshDetailLevel> levels;
        DetailLevels() = default;
        DetailLevels(const DetailLevels&) {}
        DetailLevels(DetailLevels&&) noexcept = default;
        DetailLevels& operator=(const DetailLevels&)
        {
            levels.clear();
            return *this;
        }
        DetailLevels& operator=(DetailLevels&&) noexcept = default;
    };

    std::vector<std::vector<int>> _submeshes;
    Bounds _bounds;
    DetailLevels _detailLevels;
};
