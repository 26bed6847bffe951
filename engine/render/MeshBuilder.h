#pragma once

#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/PrimitiveFactory.h"

#include <memory>
#include <string>
#include <vector>

class GameObject;

// Puts boxes, cylinders and other meshes, each placed by its own transform,
// into one mesh with one submesh per material, so that a part made of many
// pieces is one mesh filter and one renderer. Every piece keeps its faces
// wound outward: a piece placed by a mirroring transform has its triangles
// reversed, and normals follow non-uniform scales.
//
// The mesh comes with coarser detail levels for far views (see Mesh): where
// a pixel spans p units, a cylinder keeps the fewest sides whose flats stay
// within half a pixel of the round, and a piece whose largest face is
// smaller than a pixel (p x p) is left out; the piece with the largest face
// is always kept, so the part never vanishes by losing detail. Levels are
// tried at pixel sizes doubling from the first at which a piece changes
// and kept where they draw at most 80 % of the triangles of the level
// before.
//
//     MeshBuilder b;
//     b.AddBox(Vector3(0, 0.4f, 0), Vector3(3, 0.1f, 1), steel);
//     b.AddCylinder(Vector3(0, 0.5f, 0), 0.1f, 2.8f, rubber, Math::Euler(0, 0, 90));
//     b.ApplyTo(tile, "Tile");
class MeshBuilder {
public:
    // Adds every submesh of `source`, placed by `transform`, to the submesh
    // of `material`. Throws std::invalid_argument (nothing added) for a
    // transform that flattens the piece or is not finite, or a null material.
    void Add(const Mesh& source, const Matrix4& transform, const std::shared_ptr<Material>& material);
    // A box of `size` centred on `center`, turned by `rotation` about its
    // centre. Throws std::invalid_argument for a size that is not positive.
    void AddBox(const Vector3& center, const Vector3& size, const std::shared_ptr<Material>& material,
        const Quaternion& rotation = Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    // A cylinder of `diameter` and `length` with `segments` sides, centred
    // on `center`, its axis the y axis turned by `rotation`. Throws
    // std::invalid_argument for a diameter or length that is not positive or
    // fewer than 3 segments.
    void AddCylinder(const Vector3& center, float diameter, float length, const std::shared_ptr<Material>& material,
        const Quaternion& rotation = Quaternion(1.0f, 0.0f, 0.0f, 0.0f), int segments = PrimitiveFactory::kCylinderSegments);


    // The mesh of everything added, with its bounds; submesh i is drawn with
    // materials()[i].
    std::shared_ptr<Mesh> Build(std::string name) const;
    // The materials in submesh order, one per material added.
    const std::vector<std::shared_ptr<Material>>& materials() const { return _materials; }
    // Gives `object` a MeshFilter with Build(name) and a MeshRenderer with
    // materials() (both added when missing, replaced when present).
    void ApplyTo(GameObject* object, std::string name) const;

private:
    struct Geometry {
        std::vector<Vector3> vertices;
        std::vector<Vector3> normals;
        std::vector<Vector2> uv;
        std::vector<std::vector<int>> triangles; // per submesh
        std::size_t triangleCount() const;
    };
    // One piece as added: where its vertices and indices lie, the area of
    // its largest face and, for a cylinder, what makes it again with fewer
    // sides.
    struct Piece {
        int submesh = 0;
        std::size_t firstVertex = 0, vertexCount = 0;
        std::size_t firstIndex = 0, indexCount = 0;
        float largestFace = 0.0f;
        int sides = 0; // 0: not a cylinder
        float radius = 0.0f;
        Matrix4 transform{1.0f};
    };

    int SubMeshOf(const std::shared_ptr<Material>& material);
    void AddPiece(const Mesh& source, const Matrix4& transform, const std::shared_ptr<Material>& material,
        int sides, float radius);
    static void Append(Geometry& into, const Mesh& source, const Matrix4& transform, int submesh);
    // The pieces as seen where a pixel spans `pixelSize` units.
    Geometry Coarser(float pixelSize) const;
    static std::shared_ptr<Mesh> ToMesh(const Geometry& geometry, const std::string& name);

    Geometry _geometry;
    std::vector<Piece> _pieces;
    std::vector<std::shared_ptr<Material>> _materials;
};
