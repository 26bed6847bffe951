/*
 * Hands out an editable mesh, copying sharedMesh first unless _ownMesh shows that this filter made
 * it or received it through SetMesh.
 */
#include "engine/render/MeshFilter.h"

Mesh* MeshFilter::mesh()
{
    if (!sharedMesh || sharedMesh.get() != _ownMesh) {
        sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        _ownMesh = sharedMesh.get();
    }
    return sharedMesh.get();
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh)
{
    sharedMesh = std::move(mesh);
    _ownMesh = sharedMesh.get();
}
