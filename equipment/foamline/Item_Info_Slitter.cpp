/*
 * Builds a conveyor, two rails, a slicing carriage and a block from a single length, then animates
 * the carriage. ReadParameters has to come first, since the conveyor length it derives sizes the
 * parts and sets both ends of the carriage's travel. The slicer hangs under the moving container,
 * so AnimationStep shifts just that container to carry it along, and adds the roll's growth in the
 * slicer's own frame.
 */
#include "equipment/foamline/Item_Info_Slitter.h"

#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/FollowRule.h"
#include "equipment/common/GeneratedCaps.h"
#include "equipment/common/GeneratedParts.h"
#include "equipment/common/PrintSwap.h"

void Item_Info_Slitter::ReadParameters(const SceneContext& layout)
{
    _blockLength = GeneratedCaps::WholePart(FollowRule::BlockLength(parameters(), 0, layout.blockLength, _follow, *this));
    // A block length of 10 gives a conveyor of 12; both are centred on the root, so the conveyor
    // shows 1 m beyond each end of the block.
    _transportadorLength = _blockLength + 2;
}

void Item_Info_Slitter::BuildParts()
{
    if (!cartEsquina || !cartTile || !slicer) {
        Log::Warning("Item " + _itemGUID + " (" + _itemName + "): the slitter's item model lacks a part template");
        return;
    }
    // The containers come first because BuildSlicer and BuildTransportador dereference them as
    // parents.
    BuildContainers();
    BuildRails();
    BuildSlicer();
    BuildTransportador();
    BuildBlock();
}

void Item_Info_Slitter::BuildContainers()
{
    const float Lc = static_cast<float>(_transportadorLength);
    _movingPartsContainer = GeneratedParts::Container(kMovingContainerName, transform());
    // The same start as in ResetPositions, and the end that the return step travels to; the three
    // must agree.
    _movingPartsContainer->transform()->localPosition = Vector3(0.0f, 0.0f, -Lc / 2.0f);
    _transportadorContainer = GeneratedParts::Container(kConveyorContainerName, transform());
}

void Item_Info_Slitter::BuildRails()
{
    const float Lc = static_cast<float>(_transportadorLength);
    for (const auto& [name, x] : {std::pair{"Rail1", -2.0f}, {"Rail2", 2.0f}}) {
        // The extra 3 m carries each rail 1.5 m past the conveyor's ends: 15 m of rail for a 12 m
        // conveyor.
        GameObject* rail = GeneratedParts::Cube(name, transform(), Vector3(x, 0.0f, 0.0f), Vector3(0.2f, 0.2f, Lc + 3.0f));
        if (auto* renderer = rail->GetComponent<Renderer>())
            renderer->material()->color = Color(0.0f, 0.0f, 0.0f, 1.0f);
    }
}

void Item_Info_Slitter::BuildSlicer()
{
    GameObject* s = GeneratedParts::Instance(*slicer, _movingPartsContainer->transform(), Vector3(0.0f));
    Transform* t = s->transform();
    t->SetLocalEulerAngles(Vector3(270.0f, 0.0f, 90.0f));
    t->localScale = Vector3(1.0f);
    slicerInstance = s;
    // The roll and the rod are found by their position among the slicer's children, so reordering
    // the item model changes which parts move. With too few children the reference is empty, and
    // the animation passes over that part.
    rodillo = t->childCount() > kRollChild ? t->GetChild(kRollChild)->gameObject() : nullptr;
    varilla = t->childCount() > kRodChild ? t->GetChild(kRodChild)->gameObject() : nullptr;
    if (GameObject* roll = rodillo.get()) {
        // The pose is taken before any animation moves the roll; RollAtStart has no other record
        // to return to.
        _initialBarLocalPosition = roll->transform()->localPosition;
        _initialBarLocalScale = roll->transform()->localScale;
        roll->SetActive(false);
    }
}

void Item_Info_Slitter::BuildTransportador()
{
    const float Lc = static_cast<float>(_transportadorLength);
    Transform* container = _transportadorContainer->transform();
    GameObject* near = GeneratedParts::Instance(*cartEsquina, container, Vector3(0.0f, 0.0f, 0.25f - Lc / 2.0f));
    near->transform()->localScale = Vector3(1.0f);
    GameObject* far = GeneratedParts::Instance(*cartEsquina, container, Vector3(0.0f, 0.0f, Lc / 2.0f - 0.25f));
    GeneratedParts::HalfTurn(far->transform());
    // For a length of 12 this places 11 tiles at z from -5 to 5, one metre apart, between the
    // corner pieces at -5.75 and 5.75.
    for (int i = 0; i < _transportadorLength - 1; ++i)
        GeneratedParts::Instance(*cartTile, container, Vector3(0.0f, 0.0f, 1.0f - Lc / 2.0f + static_cast<float>(i)));
    // The box is 0.999 of the 3 m width, the 0.8 m height and the length, so it stays just inside
    // the conveyor's outline. The component is used unchecked, so a true result has to mean that
    // the root has one.
    if (FitRootCollider(Vector3(0.0f, 0.4f, 0.0f), Vector3(2.997f, 0.7992f, 0.999f * Lc)))
        GetComponent<BoxCollider>()->SetEnabled(true);
}

void Item_Info_Slitter::BuildBlock()
{
    // Unlike other generated cubes, the block keeps its collision volume.
    GameObject* block = GeneratedParts::Cube("Block", transform(), Vector3(0.0f, GeneratedParts::kGhostBlockHeight, 0.0f),
        Vector3(GeneratedParts::kGhostBlockWidth, GeneratedParts::kGhostBlockTall, static_cast<float>(_blockLength)),
        ghostMaterial, true);
    block->SetActive(false);
    bloqueAnimations = block;
}

void Item_Info_Slitter::RollAtStart()
{
    for (const Ref<GameObject>& part : {rodillo, varilla})
        if (GameObject* p = part.get()) {
            p->transform()->localPosition = _initialBarLocalPosition;
            p->transform()->localScale = _initialBarLocalScale;
        }
}

bool Item_Info_Slitter::AnimationStep(int step, float dt)
{
    GameObject* container = _movingPartsContainer.get();
    if (!container)
        return false;
    const float Lc = static_cast<float>(_transportadorLength);
    Transform* c = container->transform();
    switch (step) {
    case 1:
        for (const Ref<GameObject>& part : {bloqueAnimations, rodillo})
            if (GameObject* p = part.get(); p && !p->activeSelf())
                p->SetActive(true);
        if (!WaitStep(kPause, dt))
            return false;
        // Done only once the pause is over: after a return run, the full-grown roll stays on view
        // through the pause and then drops to its first size.
        RollAtStart();
        return true;
    case 2:
        return MoveStep(c->localPosition.z, Lc / 2.0f, _slitterMoveSpeed, dt);
    case 3:
        return WaitStep(kPause, dt);
    default: {
        // Growth depends on time, so a longer conveyor winds a bigger roll: 12 m at 2 m/s takes
        // about 6 s, which adds 0.45 to the roll's x and y scale and to its z. The rod takes the z
        // shift only. It is applied before MoveStep is called, so the call that ends the step
        // grows the roll too.
        const float grow = kRollGrowth * dt;
        for (const Ref<GameObject>& part : {rodillo, varilla})
            if (GameObject* p = part.get())
                p->transform()->localPosition.z += grow;
        if (GameObject* roll = rodillo.get()) {
            roll->transform()->localScale.x += grow;
            roll->transform()->localScale.y += grow;
        }
        return MoveStep(c->localPosition.z, -Lc / 2.0f, _slitterMoveSpeed, dt);
    }
    }
}

void Item_Info_Slitter::ResetPositions()
{
    _animationStep = 0;
    _animationTimer = 0.0f;
    if (GameObject* container = _movingPartsContainer.get())
        container->transform()->localPosition = Vector3(0.0f, 0.0f, -static_cast<float>(_transportadorLength) / 2.0f);
    // The roll's pose is local to the slicer, so moving the container back doesn't undo the
    // growth.
    RollAtStart();
    if (GameObject* roll = rodillo.get())
        roll->SetActive(false);
    if (GameObject* block = bloqueAnimations.get())
        block->SetActive(false);
}

void Item_Info_Slitter::ModifyGeometryForPrint()
{
    PrintSwap::SwitchSubstitute(slicerInstance.get(), kPrintChild, true);
    // At 0.72 tall and centred at 0.36, the solid rests on the container's zero height. It is kept
    // in conveyorCube so that ResetGeometryToNormal can remove it.
    if (GameObject* container = _transportadorContainer.get())
        conveyorCube = PrintSwap::MakePrintSolid("ConveyorCube", container->transform(), Vector3(0.0f, 0.36f, 0.0f),
            Vector3(3.0f, 0.72f, static_cast<float>(_transportadorLength)));
}

void Item_Info_Slitter::ResetGeometryToNormal()
{
    PrintSwap::SwitchSubstitute(slicerInstance.get(), kPrintChild, false);
    PrintSwap::DestroyPrintSolid(conveyorCube);
}
