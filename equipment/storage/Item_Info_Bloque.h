#pragma once

#include "engine/scene/Ref.h"
#include "equipment/common/EquipmentModel.h"

#include <memory>
#include <vector>

class GameObject;
class Material;

// A vertical stack of foam blocks (p0 blocks, 1.2 m apart) whose length (p1)
// follows the layout's block length. Placed on its own and as the child
// stack of the stores and crane halls. No layer pass: the blocks keep their
// template's layer.
class Item_Info_Bloque final : public EquipmentModel {
public:
    // Template of one block (item model): local y its length axis, pivot at
    // its bottom centre, child 0 the scalable face.
    Ref<GameObject> bloque;
    // Paired by index (item model); the scalable ones are shared by every
    // block stack and rack.
    std::vector<std::shared_ptr<Material>> fixedBlockMaterials;
    std::vector<std::shared_ptr<Material>> scalableBlockMaterials;

    // Draws every block's materials again, bottom up.
    void DressCopy() override;

    int levels() const { return _levels; }
    float blockLength() const { return _blockLength; }

protected:
    void ReadParameters(const SceneContext& layout) override;
    void BuildParts() override { BuildBloques(); }
    // Retiles the shared scalable faces to the layout's block length (in
    // the editor and the viewer), stacks the blocks, sizes the collider.
    void BuildBloques();

private:
    int _levels = 0;
    float _blockLength = 0.0f;
};
