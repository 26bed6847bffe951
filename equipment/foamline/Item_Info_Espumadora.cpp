/*
 * Builds a foaming line of a chosen total length from part templates and runs its block-cutting
 * animation. SetValues enforces the shortest length before the base class takes the parameters.
 * ReadParameters must run before BuildParts, which lays the sections out along z from the derived
 * lengths and keeps references to the blade and block container that AnimationStep works on. The
 * steps share three blocks: one standing in the line, one growing out of it and one cut off.
 * ModifyGeometryForPrint adds solids and shows substitutes, and ResetGeometryToNormal takes them
 * back.
 */
#include "equipment/foamline/Item_Info_Espumadora.h"

#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "equipment/common/GeneratedCaps.h"
#include "equipment/common/GeneratedParts.h"
#include "equipment/common/PrintSwap.h"
#include "equipment/common/SceneContext.h"

#include <cmath>

namespace {

const Vector3 kAlongLine(270.0f, 270.0f, 0.0f);
const Vector3 kIntoLine(270.0f, 180.0f, 270.0f);

void RemoveBlock(Ref<GameObject>& block)
{
    if (GameObject* b = block.get()) {
        // Hidden first, so the block is out of sight at once, whenever the destruction itself
        // takes effect.
        b->SetActive(false);
        Destroy(b);
    }
    block = Ref<GameObject>();
}

} // namespace

void Item_Info_Espumadora::SetValues(const std::string& itemName, const std::string& itemDescription,
    ItemParameterArray itemParameters, const ItemParameterNameArray& itemParameterNames)
{
    // A null array passes through untouched. The test includes 30 itself, so [30, 7, 2] also
    // becomes [30, 0, 0], and a short array such as [28] is widened to three entries before they
    // are written.
    if (itemParameters && (itemParameters->empty() || (*itemParameters)[0] <= kMinimumLength)) {
        if (itemParameters->size() < 3)
            itemParameters->resize(3, 0);
        (*itemParameters)[0] = kMinimumLength;
        (*itemParameters)[1] = 0;
        (*itemParameters)[2] = 0;
    }
    EquipmentModel::SetValues(itemName, itemDescription, std::move(itemParameters), itemParameterNames);
}

void Item_Info_Espumadora::ReadParameters(const SceneContext& layout)
{
    _blockLength = GeneratedCaps::Capped(GeneratedCaps::WholePart(layout.blockLength), GeneratedCaps::kBlockLength,
        *this, "block length");
    _totalLength = GeneratedCaps::Capped(parameters().at(0), GeneratedCaps::kLengthMetres, *this, "total length");
    // The covered conveyor takes up whatever the fixed 25 m base and 5 m open conveyor leave: T =
    // 42 gives M = 12, T = 30 gives 0.
    _modularPartLength = static_cast<float>(_totalLength - kMinimumLength);
}

void Item_Info_Espumadora::BuildParts()
{
    // All six templates are dereferenced without further checks below, so one missing template
    // stops the whole build. The two block templates are not needed here; AnimationStep checks
    // them.
    if (!espumadoraBase || !transportadorEsquina || !trasnportadorTile || !cubierta || !chimenea || !cortadoraT1) {
        Log::Warning("Item " + _itemGUID + " (" + _itemName + "): the foaming machine's item model lacks a part template");
        return;
    }
    BuildEspumadora();
    const float T = static_cast<float>(_totalLength);
    FitRootCollider(Vector3(0.0f, 2.0f, 0.0f), Vector3(2.997f, 3.996f, 0.999f * T));
    // The box over the whole machine is sized but switched off; the covered and open conveyors get
    // boxes of their own.
    if (auto* collider = GetComponent<BoxCollider>())
        collider->SetEnabled(false);
}

void Item_Info_Espumadora::BuildConveyor(Transform* container, float length, int tiles)
{
    GeneratedParts::Instance(*transportadorEsquina, container, Vector3(0.0f, 0.0f, 0.25f - length / 2.0f));
    GameObject* far = GeneratedParts::Instance(*transportadorEsquina, container, Vector3(0.0f, 0.0f, length / 2.0f - 0.25f));
    GeneratedParts::HalfTurn(far->transform());
    far->transform()->localScale.x = -far->transform()->localScale.x;
    // Tiles sit 1 m apart between the end pieces, so a conveyor needs length - 1 of them: for 5 m
    // the ends are at -2.25 and 2.25 and the four tiles at -1.5, -0.5, 0.5 and 1.5.
    for (int k = 0; k < tiles; ++k)
        GeneratedParts::Instance(*trasnportadorTile, container, Vector3(0.0f, 0.0f, 1.0f - length / 2.0f + static_cast<float>(k)));
}

void Item_Info_Espumadora::BuildEspumadora()
{
    Transform* root = transform();
    const float T = static_cast<float>(_totalLength);
    const float M = _modularPartLength;
    // The layout is centred on the root. For T = 42 this is 21 - 25 = -4: the covered conveyor
    // runs from -4 to -16, the open one from -16 to -21, and the cutter stands at -22.5.
    const float baseZ = T / 2.0f - static_cast<float>(_fixedPartLength);

    espumadora = GeneratedParts::Instance(*espumadoraBase, root, Vector3(0.0f, 0.0f, baseZ));
    GameObject* cutter = GeneratedParts::Instance(*cortadoraT1, root, Vector3(0.0f, 0.0f, -T / 2.0f - 1.5f));
    cortador = cutter;
    Transform* c = cutter->transform();
    // A cutter with too few children leaves the blade null, and AnimationStep then holds its step.
    cortadorCuchilla = c->childCount() > kBladeChild ? c->GetChild(kBladeChild)->gameObject() : nullptr;
    blocksContainer = GeneratedParts::Container(kBlocksContainerName, c);

    // Cleared before the test because at T = 30 neither container is made, and the print code
    // looks at the cover reference.
    containerTransportadorCubierto = nullptr;
    containerCubierta = nullptr;
    if (M > 0.0f) {
        const Vector3 at(0.0f, 0.0f, baseZ - M / 2.0f);
        GameObject* covered = GeneratedParts::Container(kCoveredContainerName, root);
        covered->transform()->localPosition = at;
        containerTransportadorCubierto = covered;
        BuildConveyor(covered->transform(), M, static_cast<int>(M) - 1);

        GameObject* coverContainer = GeneratedParts::Container(kCoverContainerName, root);
        coverContainer->transform()->localPosition = at;
        containerCubierta = coverContainer;
        GameObject* cover = GeneratedParts::Instance(*cubierta, coverContainer->transform(), Vector3(0.0f));
        cover->transform()->localScale = Vector3(1.0f, M, 1.0f);
        // The cover is stretched M times along its y, so the texture repeats M times to keep its
        // scale.
        if (auto* renderer = cover->GetComponent<Renderer>())
            renderer->material()->mainTextureScale = Vector2(1.0f, M);
        covered->AddComponent<BoxCollider>(Vector3(0.0f, 1.5f, 0.0f), Vector3(2.997f, 2.997f, 0.999f * M));
        // One chimney for each full 5 m: M = 12 gives two, at z 4 and -1 in the container, and M
        // below 5 gives none.
        const int chimneys = static_cast<int>(std::floor(M / 5.0f));
        for (int i = 0; i < chimneys; ++i)
            GeneratedParts::Instance(*chimenea, coverContainer->transform(),
                Vector3(0.0f, 2.6f, M / 2.0f - 2.0f - 5.0f * static_cast<float>(i)));
    }

    GameObject* open = GeneratedParts::Container(kOpenContainerName, root);
    open->transform()->localPosition = Vector3(0.0f, 0.0f, 2.5f - T / 2.0f);
    containerTransporadorDescubierto = open;
    BuildConveyor(open->transform(), static_cast<float>(_transportadorDescubiertoLength), 4);
    open->AddComponent<BoxCollider>(Vector3(0.0f, 0.4f, 0.0f), Vector3(2.997f, 0.7992f, 4.995f));
}

GameObject* Item_Info_Espumadora::Block(const GameObject& blockTemplate, const std::string& name, const Vector3& scale,
    const Vector3& euler)
{
    GameObject* block = Instantiate(&blockTemplate, blocksContainer->transform());
    block->SetActive(true);
    if (!name.empty())
        block->name = name;
    Transform* t = block->transform();
    // Every block starts at z 0 of the container under the cutter; its x scale is its length along
    // the line.
    t->localPosition = Vector3(0.0f, kBlockHeight, 0.0f);
    t->SetLocalEulerAngles(euler);
    t->localScale = scale;
    return block;
}

bool Item_Info_Espumadora::AnimationStep(int step, float dt)
{
    GameObject* blade = cortadorCuchilla.get();
    // Returning false keeps the current step, so the animation waits here for as long as a part is
    // missing.
    if (!blade || !blocksContainer || !ghostBlock || !ghostBlockEnd)
        return false;
    Transform* b = blade->transform();
    switch (step) {
    case 1:
        firstBlock = Block(*ghostBlockEnd, "", Vector3(1.0f), kAlongLine);
        stillBlock = Block(*ghostBlock, "StillBlock", Vector3(static_cast<float>(_totalLength) - 5.0f, 1.0f, 1.0f), kIntoLine);
        growingBlock = Block(*ghostBlock, "GrowingBlock", Vector3(0.0f, 1.0f, 1.0f), kAlongLine);
        b->localPosition = Vector3(kBladeStart, kBladeHeight, 0.0f);
        return true;
    case 2:
        b->localPosition.x += kBladeSpeed * dt;
        if (!(b->localPosition.x > kBladeEnd))
            return false;
        // Setting the end position exactly removes the overshoot of the last frame; the 3.3 m
        // sweep takes about 0.66 s each way.
        b->localPosition = Vector3(kBladeEnd, kBladeHeight, 0.0f);
        return true;
    case 3:
        b->localPosition.x -= kBladeSpeed * dt;
        if (!(b->localPosition.x < kBladeStart))
            return false;
        b->localPosition = Vector3(kBladeStart, kBladeHeight, 0.0f);
        return true;
    case 4:
        // The delay runs on into step 5, where the cut block moves off before it disappears.
        if (firstBlock)
            Destroy(firstBlock, kFirstBlockLife);
        return true;
    case 5: {
        // Twice the growth speed, 5 m/s against 2.5, so a gap opens between the cut block and the
        // one growing behind it.
        if (GameObject* first = firstBlock.get())
            first->transform()->localPosition.z -= 2.0f * _blockMoveSpeed * dt;
        GameObject* growing = growingBlock.get();
        if (!growing)
            return false;
        growing->transform()->localScale.x += _blockMoveSpeed * dt;
        // Growth sets the length of this step: a block length of 25 takes about 10 s.
        return growing->transform()->localScale.x > static_cast<float>(_blockLength);
    }
    default: {
        GameObject* growing = growingBlock.get();
        if (!growing)
            return false;
        // The copy takes over the grown length before the original shrinks to zero, so the block
        // seems only to change hands. The loop then returns to step 2, where the blade cuts
        // between them; the growing and still blocks are reused.
        firstBlock = Block(*growing, "", growing->transform()->localScale, kAlongLine);
        growing->transform()->localScale.x = 0.0f;
        return true;
    }
    }
}

void Item_Info_Espumadora::ResetPositions()
{
    _animationStep = 0;
    _animationTimer = 0.0f;
    // Step 1 makes three new blocks without looking for old ones, so these must go before the
    // animation starts again from the beginning.
    RemoveBlock(growingBlock);
    RemoveBlock(firstBlock);
    RemoveBlock(stillBlock);
}

void Item_Info_Espumadora::ModifyGeometryForPrint()
{
    ModifyGeometryForPrint(SceneContext::Active());
}

void Item_Info_Espumadora::ModifyGeometryForPrint(const SceneContext& scene)
{
    // Each solid is centred at half its height, 1.35 of 2.7 and 0.36 of 0.72, so it stands on its
    // container's floor level.
    if (GameObject* cover = containerCubierta.get(); cover && _modularPartLength > 0.0f)
        coveredConveyorCube = PrintSwap::MakePrintSolid("CoveredConveyorCube", cover->transform(), Vector3(0.0f, 1.35f, 0.0f),
            Vector3(3.0f, 2.7f, _modularPartLength));
    if (GameObject* open = containerTransporadorDescubierto.get())
        uncoveredConveyorCube = PrintSwap::MakePrintSolid("UncoveredConveyorCube", open->transform(),
            Vector3(0.0f, 0.36f, 0.0f), Vector3(3.0f, 0.72f, 5.0f));
    PrintSwap::SwitchSubstitute(espumadora.get(), 0, true);
    PrintSwap::SwitchSubstitute(espumadora.get(), 1, true);
    PrintSwap::SwitchSubstitute(cortador.get(), kCutterPrintChild, true);
    if (GameObject* blade = cortadorCuchilla.get()) {
        PrintSwap::Ignore(blade, scene);
        if (blade->transform()->childCount() > 0)
            PrintSwap::Ignore(blade->transform()->GetChild(0)->gameObject(), scene);
    }
}

void Item_Info_Espumadora::ResetGeometryToNormal()
{
    // Keep this in step with ModifyGeometryForPrint: a solid or substitute added there has to be
    // taken back here.
    PrintSwap::DestroyPrintSolid(coveredConveyorCube);
    PrintSwap::DestroyPrintSolid(uncoveredConveyorCube);
    PrintSwap::SwitchSubstitute(espumadora.get(), 0, false);
    PrintSwap::SwitchSubstitute(espumadora.get(), 1, false);
    PrintSwap::SwitchSubstitute(cortador.get(), kCutterPrintChild, false);
}
