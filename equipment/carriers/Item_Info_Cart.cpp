/*
 * Assembles a cart whose deck, wheels, cover and ghost block hang under one moving container,
 * while the rails hang under the root, so shifting that container carries the whole vehicle along
 * fixed rails. ReadParameters has to run before BuildParts, because the builders take their z
 * positions from cartLength. Within BuildParts the container comes first, since the later steps
 * parent to it. The print hooks work on the cover that BuildCubierta leaves behind: one has it
 * ignored, the other puts a temporary solid in its frame.
 */
#include "equipment/carriers/Item_Info_Cart.h"

#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/FollowRule.h"
#include "equipment/common/GeneratedParts.h"
#include "equipment/common/PrintSwap.h"

Item_Info_Cart::Item_Info_Cart()
{
    _protocol.applyCovers = true;
    _covers.hideParameterIndex = kHideCoverParameter;
    _covers.itemCollider = true;
}

void Item_Info_Cart::ReadParameters(const SceneContext& layout)
{
    RailCarrier::ReadParameters(layout);
    // A whole number of one-metre tiles: the working length is truncated.
    _blockLength = static_cast<int>(FollowRule::BlockLength(parameters(), 1, layout.blockLength, _follow, *this));
    // The extra metre makes room for the two end pieces: a block of 4 gives a cart of 5, with four
    // tiles between the ends.
    cartLength = _blockLength + 1;
}

void Item_Info_Cart::BuildParts()
{
    // The builders dereference these templates without a test of their own, so all four are
    // checked before anything is created.
    if (!cartEsquina || !cartTile || !cartWheels || !cubierta) {
        Log::Warning("Item " + _itemGUID + " (" + _itemName + "): the cart's item model lacks a part template; "
                     "nothing is built");
        return;
    }
    BuildContainers();
    // The same offset as in BuildWheels, so that the wheels stand over the rails: a cart of 5 puts
    // both at z = -1.5 and 1.5.
    LayRails(-0.3f * static_cast<float>(cartLength), 0.3f * static_cast<float>(cartLength));
    BuildWheels();
    BuildCart();
    BuildCubierta();
    BuildBlock();
}

void Item_Info_Cart::BuildContainers()
{
    _movingPartsHorizontalContainer = GeneratedParts::Container(GeneratedParts::kHorizontalContainerName, transform());
}

void Item_Info_Cart::BuildWheels()
{
    Transform* moving = _movingPartsHorizontalContainer->transform();
    const float side = 0.3f * static_cast<float>(cartLength);
    GeneratedParts::Instance(*cartWheels, moving, Vector3(0.0f, 0.0f, -side));
    GeneratedParts::Instance(*cartWheels, moving, Vector3(0.0f, 0.0f, side));
}

void Item_Info_Cart::BuildCart()
{
    Transform* moving = _movingPartsHorizontalContainer->transform();
    const float L = static_cast<float>(cartLength);
    const float a = L * 0.5f;
    GeneratedParts::Instance(*cartEsquina, moving, Vector3(0.0f, 0.0f, 0.25f - a))->transform()->localScale = Vector3(1.0f);
    Transform* far = GeneratedParts::Instance(*cartEsquina, moving, Vector3(0.0f, 0.0f, a - 0.25f))->transform();
    GeneratedParts::HalfTurn(far);
    // With a block of 4, a is 2.5: the ends stand at -2.25 and 2.25 and the tiles at -1.5, -0.5,
    // 0.5 and 1.5.
    for (int i = 0; i < _blockLength; ++i)
        GeneratedParts::Instance(*cartTile, moving, Vector3(0.0f, 0.0f, 1.0f - a + static_cast<float>(i)));

    // The root's volume stays at the parking place; the deck's own travels.
    if (FitRootCollider(Vector3(parkedX(), 1.5f, 0.0f), Vector3(0.999f * width, 2.997f, 0.999f * L)))
        GetComponent<BoxCollider>()->SetEnabled(true);
    // Its centre is given in the container's frame, so it needs no parkedX(), unlike the root's
    // volume.
    auto* deck = _movingPartsHorizontalContainer->AddComponent<BoxCollider>();
    deck->center = Vector3(0.0f, height * 0.5f, 0.0f);
    deck->size = Vector3(0.999f * width, 0.999f * height, 0.999f * L);
}

void Item_Info_Cart::BuildCubierta()
{
    cover = BuildStretchedCover(*cubierta, _movingPartsHorizontalContainer->transform(), cartLength);
}

void Item_Info_Cart::BuildBlock()
{
    bloqueAnimations = GeneratedParts::GhostBlock("Block", _movingPartsHorizontalContainer->transform(), ghostMaterial,
                                                  static_cast<float>(_blockLength));
}

void Item_Info_Cart::CheckRemoveCoversFromPrint() { CheckRemoveCoversFromPrint(SceneContext::Active()); }

void Item_Info_Cart::CheckRemoveCoversFromPrint(const SceneContext& scene)
{
    if (!_bPrintCover)
        PrintSwap::Ignore(cover.get(), scene);
}

void Item_Info_Cart::ModifyGeometryForPrint()
{
    // Runs before the early return, so a solid from an earlier call does not outlive a change of
    // _bPrintCover.
    PrintSwap::DestroyPrintSolid(printCube);
    if (!_bPrintCover || !cover)
        return;
    printCube = PrintSwap::MakePrintSolid("printCube", cover->transform(), kPrintCubePosition, kPrintCubeScale);
}

void Item_Info_Cart::ResetGeometryToNormal() { PrintSwap::DestroyPrintSolid(printCube); }
