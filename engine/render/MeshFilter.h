#pragma once

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

#include <memory>

// Holds the mesh its object's renderer draws.
class MeshFilter final : public Component {
public:
    // The mesh, possibly shared with other filters.
    std::shared_ptr<Mesh> sharedMesh;

    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> mesh) : sharedMesh(std::move(mesh)) {}
    // A copy shares the mesh but not a private copy made by mesh().
    MeshFilter(const MeshFilter& other) : Component(other), sharedMesh(other.sharedMesh) {}

    // This filter's own mesh: on first use a copy of the shared mesh (an
    // empty mesh when there is none) replaces it, so edits stay local.
    Mesh* mesh();
    void SetMesh(std::shared_ptr<Mesh> mesh);

private:
    const Mesh* _ownMesh = nullptr; // the copy mesh() made, while sharedMesh still holds it
};
