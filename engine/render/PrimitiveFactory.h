#pragma once

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <string>

class GameObject;
class Transform;

// Ready-made meshes and objects.
class PrimitiveFactory {
public:
    // A unit cube centred on the origin: 24 vertices (4 per face, with
    // normals and uv), one submesh of 12 triangles. One mesh shared by
    // every caller: copy it before changing it.
    static std::shared_ptr<Mesh> CubeMesh();
    // A unit square in the xy plane facing -z (towards a camera looking
    // along +z), centred on the origin. Shared like CubeMesh.
    static std::shared_ptr<Mesh> QuadMesh();
    // A closed cylinder of diameter 1 and height 1 along y, centred on the
    // origin: a smooth side of `segments` quads and two flat caps, every face
    // wound outward, one submesh. One mesh per segment count, shared like
    // CubeMesh. Throws std::invalid_argument for fewer than 3 segments.
    static constexpr int kCylinderSegments = 24;
    static std::shared_ptr<Mesh> CylinderMesh(int segments = kCylinderSegments);
    // The white material primitives are made with, shared by all of them.
    static std::shared_ptr<Material> DefaultMaterial();

    // An object named `name` (under `parent`, or at the active scene's
    // roots) with a MeshFilter holding CubeMesh, a MeshRenderer with
    // DefaultMaterial and a unit BoxCollider.
    static GameObject* CreateCube(const std::string& name = "Cube", Transform* parent = nullptr);
    // The same with QuadMesh and no collider.
    static GameObject* CreateQuad(const std::string& name = "Quad", Transform* parent = nullptr);
};
