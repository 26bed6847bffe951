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
    int SubMeshOf(const std::shared_ptr<Material>& material);

    std::vector<Vector3> _vertices;
    std::vector<Vector3> _normals;
    std::vector<Vector2> _uv;
    std::vector<std::vector<int>> _triangles; // per submesh
    std::vector<std::shared_ptr<Material>> _materials;
};
