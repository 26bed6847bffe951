/*
 * Builds the shelving shared by the rack types, one level at a time, and fills it with blocks.
 * ReadRackLayout must run first, as it sets the block count, block length, level count and rack
 * length that the other methods measure from. Each level is made of end pieces, tiles and joints,
 * with its blocks added last. CopyRow relies on that order to find the blocks in a copied row and
 * redraw their materials.
 */
#include "equipment/storage/RackModel.h"

#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/GeneratedCaps.h"
#include "equipment/common/GeneratedParts.h"
#include "equipment/storage/StoredBlocks.h"

#include <algorithm>
#include <string>

namespace {

constexpr float kPieceWidthScale = 0.8333f;

// A tile of `tiles` metres: its two own material instances tiled to match.
void TileTexture(GameObject* tile, float tiles, float offset)
{
    Renderer* renderer = tile->GetComponent<Renderer>();
    if (!renderer)
        return;
    std::vector<std::shared_ptr<Material>> own = renderer->materials();
    if (own.size() > 0) {
        // The two materials are tiled along different texture axes, the first along u and the
        // second along v.
        own[0]->mainTextureScale = Vector2(tiles, 1.0f);
        own[0]->mainTextureOffset = Vector2(offset, 0.0f);
    }
    if (own.size() > 1) {
        own[1]->mainTextureScale = Vector2(1.0f, tiles);
        own[1]->mainTextureOffset = Vector2(offset, 0.0f);
    }
}

GameObject* Piece(const GameObject& part, Transform* parent, float z, float length)
{
    GameObject* piece = GeneratedParts::Instance(part, parent, Vector3(0.0f, 0.0f, z));
    // The part's length lies along its local y. A block length of 0 makes some requested lengths
    // negative, hence the NonNegative call.
    piece->transform()->localScale = GeneratedCaps::NonNegative(Vector3(kPieceWidthScale, length, 1.0f));
    return piece;
}

} // namespace

void RackModel::ReadRackLayout(const SceneContext& layout, std::size_t levelsIndex)
{
    std::vector<std::int32_t>& p = parameters();
    if (p.size() <= levelsIndex)
        p.resize(levelsIndex + 1, 0);
    blocksPerRack = GeneratedCaps::Capped(GeneratedCaps::WholePart(layout.blocksPerRack), GeneratedCaps::kBlocksPerRack,
        *this, "blocks per rack");
    const FollowRule::Working w =
        FollowRule::BlockLengthAndLevels(p, 0, levelsIndex, layout.blockLength, layout.rackLevels, _follow, *this);
    blockLength = GeneratedCaps::WholePart(w.blockLength);
    numberOfLevels = GeneratedCaps::Capped(w.levels, GeneratedCaps::kRackLevels, *this, "rack levels");
    // Blocks have 0.2 m between them: three of 6 m give 18.4 m. With no blocks the formula would
    // yield -0.2, so that case is set to 0 below.
    rackLength = static_cast<float>(blockLength) * static_cast<float>(blocksPerRack)
                 + 0.2f * static_cast<float>(blocksPerRack - 1);
    if (blocksPerRack == 0)
        rackLength = 0.0f;
}

// The ground level sits at 0; the first upper one is already the base height plus one full spacing
// up.
float RackModel::LevelHeight(int k) { return k == 0 ? 0.0f : baseLevelHeight + heightBetweenLevels * static_cast<float>(k); }

void RackModel::BuildLevels(Transform* row)
{
    for (int k = 0; k < numberOfLevels; ++k) {
        GameObject* level = BuildLevel(k);
        // The upper levels share one set of templates, so if one fails the rest would too. Levels
        // already built stay.
        if (!level)
            return;
        level->transform()->SetParent(row, false);
        level->transform()->localPosition = Vector3(0.0f, LevelHeight(k), 0.0f);
    }
}

GameObject* RackModel::BuildLevel(int levelNumber)
{
    const bool ground = levelNumber == 0;
    GameObject* end = ground ? baseEsquina.get() : alturaEsquina.get();
    GameObject* tile = ground ? baseTile.get() : alturaTile.get();
    GameObject* joint = ground ? baseInterseccion.get() : alturaInterseccion.get();
    if (!end || !tile || !joint) {
        Log::Warning("Item " + _itemGUID + " (" + _itemName + "): the rack's item model lacks a shelf template; "
                     "no level is built");
        return nullptr;
    }
    GameObject* container = GeneratedParts::Container("LevelContainer" + std::to_string(levelNumber), transform());
    Transform* c = container->transform();
    const float a = rackLength / 2.0f;
    const float bl = static_cast<float>(blockLength);
    const int n = blocksPerRack;

    if (n >= 1) {
        // The ends sit 0.25 m inside the rack's limits, and the second is turned round to face the
        // first.
        GeneratedParts::Instance(*end, c, Vector3(0.0f, 0.0f, 0.25f - a))->transform()->localScale =
            Vector3(kPieceWidthScale, 1.0f, 1.0f);
        Transform* second = GeneratedParts::Instance(*end, c, Vector3(0.0f, 0.0f, a - 0.25f))->transform();
        GeneratedParts::HalfTurn(second);
        second->localScale = Vector3(kPieceWidthScale, 1.0f, 1.0f);
    }
    if (n == 1) {
        // A single block has no joint; its tile leaves 0.5 m at each end for the end pieces.
        TileTexture(Piece(*tile, c, 0.0f, bl - 1.0f), rackLength - 1.0f, 0.0f);
    } else {
        // Tiles cover the blocks and joints the 0.2 m gaps. For three 6 m blocks the tiles span
        // -8.7 to -3.2, -3 to 3 and 3.2 to 8.7, with joints at -3.1 and 3.1. The last block adds
        // no joint, so there is one fewer than blocks.
        for (int i = 0; i < n; ++i) {
            const float fi = static_cast<float>(i);
            if (i == 0) {
                TileTexture(Piece(*tile, c, 0.5f - a + (bl - 0.5f) / 2.0f, bl - 0.5f), bl - 0.5f, 0.0f);
                Piece(*joint, c, bl + 0.1f - a, 1.0f);
            } else if (i == n - 1) {
                TileTexture(Piece(*tile, c, a - 0.5f - (bl - 0.5f) / 2.0f, bl - 0.5f), bl - 0.5f, 0.5f);
            } else {
                TileTexture(Piece(*tile, c, (bl + 0.2f) * fi - a + bl / 2.0f, bl), bl, 0.0f);
                Piece(*joint, c, (bl + 0.2f) * (fi + 1.0f) - a - 0.1f, 1.0f);
            }
        }
    }
    // Must stay the last addition to the container, because CopyRow takes the final children as
    // the blocks.
    FillLevelWithBlocks(levelNumber, container);
    return container;
}

void RackModel::FillLevelWithBlocks(int levelNumber, GameObject* levelContainer)
{
    const float bl = static_cast<float>(blockLength);
    StoredBlocks::Retile(scalableBlockMaterials, bl);
    GameObject* stored = block.get();
    if (!stored) {
        Log::Warning("Item " + _itemGUID + " (" + _itemName + "): the rack's item model has no block template");
        return;
    }
    const float y = levelNumber == 0 ? 0.85f : 0.05f;
    for (int i = 0; i < blocksPerRack; ++i) {
        // Uses the same pitch as the tiles, so three 6 m blocks stand at -6.2, 0 and 6.2, each
        // above its own tile.
        const float z = bl / 2.0f - rackLength / 2.0f + (bl + 0.2f) * static_cast<float>(i);
        StoredBlocks::Place(*stored, levelContainer->transform(), Vector3(0.0f, y, z), bl, fixedBlockMaterials,
            scalableBlockMaterials);
    }
}

GameObject* RackModel::CopyRow(const GameObject& row, std::string name)
{
    GameObject* copy = GeneratedParts::Instance(row, transform(), row.transform()->localPosition);
    copy->name = std::move(name);
    // Without this exit, the loop below would put block materials on shelf parts.
    if (!block.get())
        return copy; // the levels hold no block
    Transform* levels = copy->transform();
    for (int k = 0; k < levels->childCount(); ++k) {
        // A level's blocks come after its shelf parts.
        Transform* level = levels->GetChild(k);
        // With three blocks a level has seven shelf parts, so the blocks are children 7 to 9.
        for (int i = std::max(0, level->childCount() - blocksPerRack); i < level->childCount(); ++i)
            StoredBlocks::Dress(*level->GetChild(i)->gameObject(), fixedBlockMaterials, scalableBlockMaterials);
    }
    return copy;
}

void RackModel::FitRackCollider(float width)
{
    // Counts one spacing above the top level too, so the box also encloses the blocks stored
    // there.
    const float H = baseLevelHeight + heightBetweenLevels * static_cast<float>(numberOfLevels);
    FitRootCollider(Vector3(0.0f, H / 2.0f, 0.0f), Vector3(width * 0.999f, H * 0.999f, rackLength * 0.999f));
}
