#pragma once

#include "engine/scene/Ref.h"
#include "equipment/common/EquipmentModel.h"

#include <memory>
#include <string>
#include <vector>

class GameObject;
class Material;
class Transform;

// What the static and the mobile rack share: rack rows whose length comes
// from the layout's block length and blocks per rack, built level by level
// from end pieces, tiles and joints, every shelf filled with blocks. Each
// rack row is `rackLength` = bl x n + 0.2 (n - 1) metres long along z: a
// 0.5 m end piece at each end, block places of bl metres, 0.2 m joints
// between them. Neither rack runs the layer pass.
class RackModel : public EquipmentModel {
public:
    // Shelf templates (item model): an end piece, a tile whose local y is its
    // length axis and whose renderer carries two materials (0 tiled along
    // its first texture axis, 1 along its second), and a 0.2 m joint; the
    // base ones 0.8 m high for the ground level, the altura ones above.
    Ref<GameObject> baseEsquina, baseTile, baseInterseccion;
    Ref<GameObject> alturaEsquina, alturaTile, alturaInterseccion;
    // A stored block (local y its length axis, child 0 the scalable face)
    // and its paired materials; the scalable ones are shared by all racks.
    Ref<GameObject> block;
    std::vector<std::shared_ptr<Material>> fixedBlockMaterials;
    std::vector<std::shared_ptr<Material>> scalableBlockMaterials;

    static constexpr float baseLevelHeight = 0.8f;
    static constexpr float heightBetweenLevels = 1.9f;

    int levels() const { return numberOfLevels; }
    int blocksPerRackBuilt() const { return blocksPerRack; }
    int blockLengthBuilt() const { return blockLength; }
    float length() const { return rackLength; }

protected:
    RackModel() = default;
    RackModel(const RackModel&) = default;

    // The layout's levels, block length and blocks per rack (whole parts,
    // capped), then the follow rule with levels on p0 and `levelsIndex`.
    void ReadRackLayout(const SceneContext& layout, std::size_t levelsIndex);
    // The height of a level container above its row (0 for the ground).
    static float LevelHeight(int k);
    // The levels of one row under `row`.
    void BuildLevels(Transform* row);
    // "LevelContainer" + k with its end pieces, tiles, joints and blocks.
    GameObject* BuildLevel(int levelNumber);
    void FillLevelWithBlocks(int levelNumber, GameObject* levelContainer);
    // A copy of the built row `row` under the root, named `name`: the same
    // parts, its blocks' materials drawn again as FillLevelWithBlocks draws.
    GameObject* CopyRow(const GameObject& row, std::string name);
    // Sizes the root's collision volume to W across the rows.
    void FitRackCollider(float width);

    int numberOfLevels = 0;
    int blockLength = 0;
    int blocksPerRack = 0;
    float rackLength = 0.0f;
};
