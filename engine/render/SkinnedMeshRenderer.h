#pragma once

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

#include <memory>
#include <vector>

// Draws a mesh whose vertices follow bones. Without bones or bone weights
// the mesh is drawn as it is, like a mesh renderer.
class SkinnedMeshRenderer final : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh;
    // Bone i moves the vertices weighted with index i; mesh->bindposes[i]
    // is its bind pose.
    std::vector<Ref<Transform>> bones;

    SkinnedMeshRenderer() = default;
    SkinnedMeshRenderer(const SkinnedMeshRenderer&) = default;

    // Writes the mesh in its current pose, in this object's local space, to
    // `out` (submeshes, normals and uv copied; bounds recomputed). A bone
    // that is missing or destroyed leaves its share of a vertex in the bind pose.
    void BakeMesh(Mesh& out) const;
    Bounds bounds() const override;
};
