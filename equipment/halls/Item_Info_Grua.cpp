/*
 * Sizes, builds and animates what the crane halls share, and provides their print solids.
 * ReadParameters derives the dimensions that the build, the animation and the print code all read,
 * so it has to run before them. The bridge container moves along x and the gripper container
 * inside it along y, so an animation step changes one coordinate, and the block is carried by
 * changing its parent. The kinds plug in their bridge, rails and wall gap through virtual methods.
 */
#include "equipment/halls/Item_Info_Grua.h"

#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/GeneratedCaps.h"
#include "equipment/common/GeneratedParts.h"
#include "equipment/common/PrintSwap.h"

namespace {

// How the step table moves the containers: which container, along which
// coordinate, to which target.
enum Step {
    // The values run from 1 to 13 and must match AnimationStepCount; 0 is the value ResetPositions
    // sets.
    SHOW_BLOCK = 1,
    LOWER_TO_PICK,
    WAIT_PICKED,
    RAISE_LOADED,
    WAIT_LOADED,
    TRAVEL_OUT,
    WAIT_OUT,
    LOWER_TO_SET_DOWN,
    WAIT_SET_DOWN,
    RAISE_EMPTY,
    WAIT_EMPTY,
    TRAVEL_BACK,
    WAIT_BACK
};

} // namespace

Item_Info_Grua::Item_Info_Grua() { _protocol.clearing = Clearing::ALL_BUT_CHILD_ITEMS; }

float Item_Info_Grua::WorkingBlockLength(const SceneContext& layout)
{
    return FollowRule::BlockLength(parameters(), 2, layout.blockLength, _follow, *this);
}

void Item_Info_Grua::ReadParameters(const SceneContext& layout)
{
    const std::vector<std::int32_t>& p = parameters();
    _stackLevels = GeneratedCaps::Capped(p[0], GeneratedCaps::kStackHeight, *this, "stack levels");
    _displacement = GeneratedCaps::Capped(p[1], GeneratedCaps::kLengthMetres, *this, "span");
    // The block length comes first, since the lengths below derive from it. With 5 levels, a span
    // of 18 and a 10 m block: bridge 12 m, gripper 8 m, hall 13 m long and 21.55 m wide, bridge
    // height 10 m, ceiling 11 m.
    _blockLength = WorkingBlockLength(layout);
    _craneLength = _blockLength + 2.0f;
    _clipLength = _blockLength - 2.0f;
    _buildingLength = _craneLength + 1.0f;
    _craneHeight = 4.0f + kBlockHeight * static_cast<float>(_stackLevels);
    _ceilingHeight = _craneHeight + 1.0f;
    _buildingWidth = kColumnWidth + 2.0f * kExtraRailLengthPerSide + static_cast<float>(_displacement);
}

// Null until BuildParts has made the container.
Transform* Item_Info_Grua::building() const { return _building ? _building->transform() : nullptr; }

GameObject* Item_Info_Grua::Piece(const Ref<GameObject>& partTemplate, Transform* parent, float z, bool turned,
                                  const std::string& name)
{
    // A missing template costs only this piece: the build goes on, so callers that use the result
    // must expect null.
    const GameObject* original = partTemplate.get();
    if (!original) {
        Log::Warning("Item " + _itemGUID + " (" + _itemName + "): a part template of the crane's item model is missing");
        return nullptr;
    }
    // The containers rest at y = 0 and the piece itself carries the bridge height, which is why
    // the gripper's movement is an offset from 0.
    GameObject* piece = GeneratedParts::Instance(*original, parent, Vector3(0.0f, _craneHeight, z));
    if (turned)
        GeneratedParts::HalfTurn(piece->transform());
    if (!name.empty())
        piece->name = name;
    return piece;
}

void Item_Info_Grua::Gripper(float start, float end, float firstTile, int tiles)
{
    // Needs the vertical container, so BuildParts creates the containers before it calls
    // BuildPinza.
    Transform* vertical = _movingPartsVerticalContainer->transform();
    Piece(pinzaEsquina, vertical, start);
    Piece(pinzaEsquina, vertical, end, true);
    for (int i = 0; i < tiles; ++i)
        Piece(pinzaTile, vertical, firstTile + static_cast<float>(i));
}

void Item_Info_Grua::BuildPinza()
{
    // Each end piece reaches 1.5 m outward from its pivot. For K = 8 the pivots are at -2.5 and
    // 2.5, and five tiles centred from -2 to 2 fill the 5 m between them. Below 4 m the tile count
    // is zero or negative and the loop adds none.
    const float K = _clipLength;
    Gripper(1.5f - K / 2.0f, K / 2.0f - 1.5f, 2.0f - K / 2.0f, static_cast<int>(K - 3.0f));
}

void Item_Info_Grua::BuildParts()
{
    Transform* root = transform();
    // BuildContainers: the bridge keeps a volume of its own, so that it can
    // be picked while the covers are hidden.
    GameObject* horizontal = GeneratedParts::Container(GeneratedParts::kHorizontalContainerName, root);
    // The volume covers the 2 m just below the bridge height. It sits on the moving container, so
    // it follows the bridge; NonNegative keeps a very short bridge from giving a negative size.
    horizontal->AddComponent<BoxCollider>(Vector3(0.0f, _craneHeight - 1.0f, 0.0f),
                                          GeneratedCaps::NonNegative(Vector3(2.5f, 2.0f, _craneLength)));
    _movingPartsHorizontalContainer = horizontal;
    // A child of the horizontal container, so the gripper travels with the bridge and needs only
    // its own vertical movement.
    _movingPartsVerticalContainer = GeneratedParts::Container(GeneratedParts::kVerticalContainerName, horizontal->transform());
    _building = GeneratedParts::Container("Building", root);

    BuildPlataforma();
    BuildPinza();
    // BuildRails runs inside the shell build, after the roof and before the columns, and finds its
    // parent through building(), so _building must be set by now.
    BuildEdificio(_buildingWidth, _buildingLength, _ceilingHeight, building(), [this] { BuildRails(); });

    // BuildGhostBlock: under the bridge as it stands now.
    GameObject* block = GeneratedParts::GhostBlock("Cube", root, ghostMaterial, _blockLength);
    const Vector3 at = horizontal->transform()->localPosition;
    block->transform()->localPosition = Vector3(at.x, GeneratedParts::kGhostBlockHeight, at.z);
    _movingBlock = block;
}

void Item_Info_Grua::PlaceAtRest()
{
    // The pick side is the -x end: a span of 18 m puts the bridge at x = -9.
    _movingPartsHorizontalContainer->transform()->localPosition =
        Vector3(-static_cast<float>(_displacement) / 2.0f, 0.0f, 0.0f);
}

bool Item_Info_Grua::AnimationStep(int step, float dt)
{
    GameObject* horizontalObject = _movingPartsHorizontalContainer.get();
    GameObject* verticalObject = _movingPartsVerticalContainer.get();
    // Without its containers the step reports itself unfinished and nothing moves.
    if (!horizontalObject || !verticalObject)
        return false;
    Transform* horizontal = horizontalObject->transform();
    Transform* vertical = verticalObject->transform();
    GameObject* block = _movingBlock.get();
    const float half = static_cast<float>(_displacement) / 2.0f;

    // The gripper to `height` above the floor (0: up at rest).
    const auto lift = [&](float target) {
        // `target` is an offset from the raised pose, and false means the gripper is still on its
        // way.
        if (!MoveStep(vertical->localPosition.y, target, kVerticalMoveSpeed, dt))
            return false;
        // On arrival the exact target is written, so that no remainder carries over into the next
        // step.
        vertical->localPosition = Vector3(0.0f, target, 0.0f);
        return true;
    };
    const auto travel = [&](float target) {
        if (!MoveStep(horizontal->localPosition.x, target, kHorizontalMoveSpeed, dt))
            return false;
        horizontal->localPosition = Vector3(target, 0.0f, 0.0f);
        return true;
    };

    switch (step) {
    case SHOW_BLOCK:
        if (block) {
            block->SetActive(true);
            // After a cycle the block still stands at the far end, so it is brought back under the
            // bridge here. Both are children of the root, so the x can be copied directly.
            const Vector3 at = horizontal->localPosition;
            block->transform()->localPosition = Vector3(at.x, GeneratedParts::kGhostBlockHeight, at.z);
        }
        return true;
    case LOWER_TO_PICK:
        // Height above the floor turned into an offset: with the bridge at 10 m, 3.2 - 10 = -6.8.
        if (!lift(kPickHeight - _craneHeight))
            return false;
        // From here the lift and travel steps carry the block without addressing it. This runs
        // only on arrival, so the block stays put while the gripper comes down.
        if (block)
            block->transform()->SetParent(vertical, true); // the gripper takes the block
        return true;
    case RAISE_LOADED:
    case RAISE_EMPTY:
        return lift(0.0f);
    case TRAVEL_OUT:
        return travel(half);
    case LOWER_TO_SET_DOWN:
        // 0.8 m lower than at the pick, so the block ends 0.8 m below the height it was taken at.
        if (!lift(kSetDownHeight - _craneHeight))
            return false;
        if (block)
            block->transform()->SetParent(transform(), true); // set down on the floor
        return true;
    case TRAVEL_BACK:
        // Ends where PlaceAtRest puts the bridge, so that the cycle can start again.
        return travel(-half);
    case WAIT_PICKED:
    case WAIT_SET_DOWN:
        return WaitStep(2.0f, dt);
    default: // the one-second waits
        return WaitStep(1.0f, dt);
    }
}

void Item_Info_Grua::ResetPositions()
{
    _animationStep = 0;
    _animationTimer = 0.0f;
    // Each object is checked on its own, so the reset also works when some or none of them have
    // been built.
    if (GameObject* horizontal = _movingPartsHorizontalContainer.get())
        horizontal->transform()->localPosition = Vector3(-static_cast<float>(_displacement) / 2.0f, 0.0f, 0.0f);
    if (GameObject* vertical = _movingPartsVerticalContainer.get())
        vertical->transform()->localPosition = Vector3(0.0f);
    if (GameObject* block = _movingBlock.get()) {
        // A cycle stopped while loaded leaves the block under the gripper, so it goes back to the
        // root. Its position is left for SHOW_BLOCK to set.
        block->transform()->SetParent(transform(), true);
        block->SetActive(false);
    }
}

std::vector<EquipmentModel::ChildItem> Item_Info_Grua::ChildItems() const
{
    std::vector<ChildItem> stacks;
    // Taken from the stored p0, not from _stackLevels; without parameters the stacks get 0 levels.
    // The block length is cut to whole metres below, as child parameters are integers.
    const std::int32_t levels = _itemParameters && !_itemParameters->empty() ? (*_itemParameters)[0] : 0;
    // A span of 12 m gives stacks at -3.1 and -0.2, since the next, at 2.7, would pass the limit
    // of 2.5. A span of 6 m or less gives none.
    const float half = static_cast<float>(_displacement) / 2.0f;
    // Stepped in floats, as the row has always been laid out: a span of
    // 18 m holds four stacks, its fifth would end 0.5 microns too close.
    for (float x = kStackPitch - half; x <= half - kStackEndClearance; x += kStackPitch)
        stacks.push_back(ChildItem{blockPrefab.get(), Vector3(x, 0.0f, 0.0f), kStackName, kStackDescription,
                                   {levels, static_cast<std::int32_t>(_blockLength), 0}});
    return stacks;
}

void Item_Info_Grua::CheckRemoveCoversFromPrint(const SceneContext& scene)
{
    // Only what is under "Building" is left out, so the bridge and gripper stay in the print.
    if (!_bPrintCover)
        PrintSwap::IgnoreActiveRenderers(_building.get(), scene);
}

void Item_Info_Grua::ModifyGeometryForPrint()
{
    // Clears the solids of an earlier call, which would otherwise be left behind when the
    // references are overwritten.
    ResetGeometryToNormal();
    Transform* root = transform();
    if (_bPrintCover) {
        printBuildingCube = PrintSwap::MakePrintSolid("Cube", root, Vector3(0.0f, _ceilingHeight / 2.0f, 0.0f),
                                                      Vector3(_buildingWidth, _ceilingHeight, _buildingLength));
        return;
    }
    const float half = static_cast<float>(_displacement) / 2.0f;
    // The solid ends one block height below the bridge: 8.8 m for a bridge at 10 m. It is placed
    // at the pick side without reading the container, so it matches the bridge only at rest.
    const float support = _craneHeight - kBlockHeight;
    craneSupportcube = PrintSwap::MakePrintSolid("Cube", root, Vector3(-half, support / 2.0f, 0.0f),
                                                 Vector3(GeneratedParts::kGhostBlockWidth, support, _blockLength));
    const float r = RailWallGap();
    if (r < 0.0f)
        return;
    // With a gap of 0.5 m under a 10 m bridge the walls are 9.5 m high.
    const float wall = _craneHeight - r;
    // Half the 0.2 m wall thickness is added, so that the inner faces lie at the bridge's ends: z
    // = 6.1 for a 12 m bridge.
    const float z = 0.1f + _craneLength / 2.0f;
    const Vector3 scale(2.0f * kExtraRailLengthPerSide + static_cast<float>(_displacement), wall, 0.2f);
    printRailWall1 = PrintSwap::MakePrintSolid("Cube", root, Vector3(0.0f, wall / 2.0f, -z), scale);
    printRailWall2 = PrintSwap::MakePrintSolid("Cube", root, Vector3(0.0f, wall / 2.0f, z), scale);
}

void Item_Info_Grua::ResetGeometryToNormal()
{
    // All four are handled whichever mode made them, because _bPrintCover may have changed since.
    PrintSwap::DestroyPrintSolid(printBuildingCube);
    PrintSwap::DestroyPrintSolid(craneSupportcube);
    PrintSwap::DestroyPrintSolid(printRailWall1);
    PrintSwap::DestroyPrintSolid(printRailWall2);
}
