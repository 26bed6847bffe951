/*
 * Builds a column of equal blocks from one template and fits the root collider around it. The
 * level count and block length are read first, then the shared faces are retiled and the blocks
 * placed from the ground up. A copied stack keeps its blocks and has their materials drawn anew.
 */
#include "equipment/storage/Item_Info_Bloque.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/GeneratedCaps.h"
#include "equipment/storage/StoredBlocks.h"

namespace {
constexpr float kBlockHeight = 1.2f;
constexpr float kStackWidth = 2.8971f;
} // namespace

void Item_Info_Bloque::ReadParameters(const SceneContext& layout)
{
    std::vector<std::int32_t>& p = parameters();
    if (p.size() < 2)
        p.resize(2, 0); // a model without keys still reads levels and length
    _levels = GeneratedCaps::Capped(p[0], GeneratedCaps::kStackHeight, *this, "stack levels");
    _blockLength = FollowRule::BlockLength(p, 1, layout.blockLength, _follow, *this);
}

void Item_Info_Bloque::BuildBloques()
{
    // Tiles to the layout's length, not this stack's own, because other stacks show the same
    // materials.
    if (_layout.reads())
        StoredBlocks::Retile(scalableBlockMaterials, _layout.blockLength);
    GameObject* block = bloque.get();
    if (!block) {
        Log::Warning("Item " + _itemGUID + " (" + _itemName + "): the block stack's item model has no block template");
    } else {
        for (int i = 0; i < _levels; ++i)
            StoredBlocks::Place(*block, transform(), Vector3(0.0f, kBlockHeight * static_cast<float>(i), 0.0f),
                _blockLength, fixedBlockMaterials, scalableBlockMaterials);
    }
    // Three levels give a 3.6 m box centred at 1.8 m, since the first block's bottom is at y = 0.
    const float height = kBlockHeight * static_cast<float>(_levels);
    FitRootCollider(Vector3(0.0f, height * 0.5f, 0.0f), Vector3(kStackWidth, height, _blockLength));
}

void Item_Info_Bloque::DressCopy()
{
    // The blocks are the root's only children (the stack has no other part).
    Transform* root = transform();
    for (int i = 0; i < root->childCount(); ++i)
        StoredBlocks::Dress(*root->GetChild(i)->gameObject(), fixedBlockMaterials, scalableBlockMaterials);
}
