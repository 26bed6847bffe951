/*
 * Assembles a carrier that serves rack levels around steps left to the derived kind.
 * ReadParameters settles the dimensions; BuildParts then checks the templates and calls the kind's
 * builders before the shared ones. BuildContainers must leave both containers set, because towers
 * go into the horizontal one and the deck, hand rail, cover and ghost block into the vertical one.
 * AnimationStep alternates the drives inherited from RailCarrier and the kind's raising and
 * lowering with waits.
 */
#include "equipment/carriers/LevelCarrier.h"

#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/FollowRule.h"
#include "equipment/common/GeneratedCaps.h"
#include "equipment/common/GeneratedParts.h"
#include "equipment/common/PrintSwap.h"

LevelCarrier::LevelCarrier()
{
    _protocol.applyCovers = true;
    viewerOverhang = kViewerRailOverhang;
}

void LevelCarrier::ReadParameters(const SceneContext& layout)
{
    RailCarrier::ReadParameters(layout);
    std::vector<std::int32_t>& p = parameters();
    // Has to come before the follow rule, which is given positions 1 and 2. The list is grown
    // through a reference, so the zeros stay in the item's own parameters.
    if (p.size() < 3)
        p.resize(3, 0); // an item model without keys for both followed values
    const FollowRule::Working working = FollowRule::BlockLengthAndLevels(p, 1, 2, layout.blockLength, layout.rackLevels,
                                                                         _follow, *this);
    _blockLength = static_cast<int>(working.blockLength);
    _tableLength = _blockLength + 1;
    _levels = GeneratedCaps::Capped(working.levels, GeneratedCaps::kRackLevels, *this, "levels");
    if (_levels < 1) {
        // No level would aim the deck below the floor.
        Log::Warning("Item " + _itemGUID + " (" + _itemName + "): levels " + std::to_string(working.levels)
                     + " are built as 1, the stored value is kept");
        // With 0 levels riseHeight() would return -1.9; with 1 it returns 0 and the tower gets no
        // modules.
        _levels = 1;
    }
}

void LevelCarrier::BuildParts()
{
    // Emptied before the template check, so that a build that stops there does not keep the
    // previous build's tower tops.
    objectsToHideFromPrint.clear();
    if (!mesaEsquina || !mesaTile || !barandillaEsquina || !barandillaTile || !torreBase || !torreModulo
        || !torreTope || !cubierta || !HasOwnTemplates()) {
        Log::Warning("Item " + _itemGUID + " (" + _itemName + "): " + KindName()
                     + "'s item model lacks a part template; nothing is built");
        return;
    }
    BuildContainers();
    BuildRails();
    BuildVigas();
    BuildTorres();
    BuildTable();
    BuildHandRail();
    BuildCubierta();
    BuildBlock();
}

void LevelCarrier::BuildTower(float z)
{
    // Under the horizontal container the tower travels with the deck but stays put while the deck
    // rises.
    Transform* moving = _movingPartsHorizontalContainer->transform();
    GeneratedParts::Instance(*torreBase, moving, Vector3(0.0f, 0.0f, z));
    // Three levels put modules at 2.7 and 4.6 and the top at 6.5; a single level has no module and
    // its top at 2.7.
    for (int k = 1; k < _levels; ++k)
        GeneratedParts::Instance(*torreModulo, moving, Vector3(0.0f, kTowerBaseHeight + kLevelHeight * static_cast<float>(k), z));
    objectsToHideFromPrint.emplace_back(GeneratedParts::Instance(
        *torreTope, moving, Vector3(0.0f, kTowerBaseHeight + kLevelHeight * static_cast<float>(_levels), z)));
}

void LevelCarrier::BuildTable()
{
    Transform* deck = _movingPartsVerticalContainer->transform();
    const float T = static_cast<float>(_tableLength);
    const float a = T * 0.5f;
    GeneratedParts::Instance(*mesaEsquina, deck, Vector3(0.0f, 0.0f, 0.25f - a))->transform()->localScale = Vector3(1.0f);
    GeneratedParts::HalfTurn(GeneratedParts::Instance(*mesaEsquina, deck, Vector3(0.0f, 0.0f, a - 0.25f))->transform());
    // With a block of 2, a is 1.5: the ends stand at -1.25 and 1.25 and the tiles at -0.5 and 0.5.
    for (int i = 0; i < _blockLength; ++i)
        GeneratedParts::Instance(*mesaTile, deck, Vector3(0.0f, 0.0f, 1.0f - a + static_cast<float>(i)));
    // Picked only by the volumes the part templates carry.
    const float d = 2.7f + kLevelHeight * static_cast<float>(_levels - 1) + 0.5f;
    // d is the height of the tower top plus half a metre, 7.0 for three levels, and centring the
    // volume at half of it stands it on the floor.
    if (FitRootCollider(Vector3(parkedX(), d * 0.5f, 0.0f), Vector3(5.7942f, 0.999f * d, 0.999f * T)))
        GetComponent<BoxCollider>()->SetEnabled(false);
}

void LevelCarrier::BuildHandRail()
{
    Transform* deck = _movingPartsVerticalContainer->transform();
    const float a = static_cast<float>(_tableLength) * 0.5f;
    GeneratedParts::Instance(*barandillaEsquina, deck, Vector3(0.0f, 0.0f, 0.25f - a));
    GeneratedParts::HalfTurn(GeneratedParts::Instance(*barandillaEsquina, deck, Vector3(0.0f, 0.0f, a - 0.25f))->transform());
    // The offsets repeat those of the deck tiles in BuildTable; change both together, or the hand
    // rail no longer matches the deck.
    for (int i = 0; i < _blockLength; ++i)
        GeneratedParts::Instance(*barandillaTile, deck, Vector3(0.0f, 0.0f, 1.0f - a + static_cast<float>(i)));
}

void LevelCarrier::BuildCubierta()
{
    cover = BuildStretchedCover(*cubierta, _movingPartsVerticalContainer->transform(), _tableLength);
}

void LevelCarrier::BuildBlock()
{
    bloqueAnimations = GeneratedParts::GhostBlock("Block", _movingPartsVerticalContainer->transform(), ghostMaterial,
                                                  static_cast<float>(_blockLength));
}

bool LevelCarrier::AnimationStep(int step, float dt)
{
    switch (step) {
    case 1:
        return DriveOut(dt);
    case 3:
        return RaiseDeck(dt);
    case 5:
        return LowerDeck(dt);
    case 7:
        return DriveBack(dt);
    // The even steps, 2, 4, 6 and 8, are the waits between the moves.
    default:
        return WaitStep(kEndWaitSeconds, dt);
    }
}

void LevelCarrier::ModifyGeometryForPrint() { ModifyGeometryForPrint(SceneContext::Active()); }

void LevelCarrier::ModifyGeometryForPrint(const SceneContext& scene)
{
    for (const Ref<GameObject>& top : objectsToHideFromPrint)
        PrintSwap::Ignore(top.get(), scene);
    // Removed before a new one is made, so that two calls without a reset between them do not
    // leave two solids.
    PrintSwap::DestroyPrintSolid(printCube);
    // The cover's y scale is the table length, so the solid's y size of 1 comes out 5 m long on a
    // 5 m deck.
    if (cover)
        printCube = PrintSwap::MakePrintSolid("printCube", cover->transform(), kPrintCubePosition, kPrintCubeScale);
}

void LevelCarrier::ResetGeometryToNormal() { PrintSwap::DestroyPrintSolid(printCube); }
