/*
 * Gives the mesh's box in world space, or a zero-size box at the object's position when there is
 * no mesh.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"

Bounds MeshRenderer::bounds() const
{
    auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh)
        return Bounds(transform()->position(), Vector3(0.0f));
    return filter->sharedMesh->bounds().Transformed(transform()->localToWorldMatrix());
}
