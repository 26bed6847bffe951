/*
 * Lays out foam blocks from a template and dresses each with a randomly drawn pair of body and
 * face materials. Place instantiates, stretches and then calls Dress, which also works alone on a
 * block that already exists. Retile changes the shared face materials instead of a block.
 */
#include "equipment/storage/StoredBlocks.h"

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/GeneratedCaps.h"
#include "equipment/common/GeneratedParts.h"
#include "equipment/storage/MaterialDraw.h"

void StoredBlocks::Retile(const Materials& scalable, float length)
{
    for (const std::shared_ptr<Material>& material : scalable)
        if (material)
            material->mainTextureScale = Vector2(1.0f, length);
}

GameObject* StoredBlocks::Place(const GameObject& blockTemplate, Transform* parent, const Vector3& localPosition,
                                float length, const Materials& fixed, const Materials& scalable)
{
    GameObject* block = GeneratedParts::Instance(blockTemplate, parent, localPosition);
    // Only y, the length axis, is stretched: a length of 2 gives scale (1, 2, 1).
    block->transform()->localScale = GeneratedCaps::NonNegative(Vector3(1.0f, length, 1.0f));
    Dress(*block, fixed, scalable);
    return block;
}

void StoredBlocks::Dress(GameObject& block, const Materials& fixed, const Materials& scalable)
{
    if (fixed.empty())
        return;
    // One draw serves both lists, keeping body and face paired. With three fixed and two scalable
    // materials, r = 2 changes the body and leaves the face as it was.
    const std::size_t r = MaterialDraw::Index(fixed.size());
    if (Renderer* renderer = block.GetComponent<Renderer>())
        renderer->SetSharedMaterial(fixed[r]);
    Transform* face = block.transform()->childCount() > 0 ? block.transform()->GetChild(0) : nullptr;
    if (face && r < scalable.size())
        if (Renderer* renderer = face->gameObject()->GetComponent<Renderer>())
            renderer->SetSharedMaterial(scalable[r]);
}
