/*
 * Holds the rebuild, rest and print handling common to the cutters. BuildParts clears the blocks
 * of a running cut through ResetPositions, then lets the kind fetch its moving part in TakeParts,
 * for which BodyPart is the checked lookup. AnimatedBlocks tells the reset which references to
 * empty.
 */
#include "equipment/foamline/CutterModel.h"

#include "engine/log/Log.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/GeneratedParts.h"
#include "equipment/common/PrintSwap.h"
#include "equipment/common/SceneContext.h"

void CutterModel::BuildParts()
{
    ResetPositions();
    TakeParts();
}

void CutterModel::ResetPositions()
{
    _animationStep = 0;
    _animationTimer = 0.0f;
    DestroyAnimatedBlocks();
}

void CutterModel::DestroyAnimatedBlocks()
{
    // The list holds pointers to the kind's own references, so DestroyBlock empties the members
    // themselves.
    for (Ref<GameObject>* block : AnimatedBlocks())
        DestroyBlock(*block);
}

void CutterModel::LogModelFault(const std::string& what, const std::string& consequence) const
{
    Log::Warning("Item " + _itemGUID + " (" + _itemName + "): the cutter's item model lacks " + what + "; "
                 + consequence);
}

void CutterModel::DestroyBlock(Ref<GameObject>& block)
{
    if (GameObject* b = block.get()) {
        b->SetActive(false);
        Destroy(b);
    }
    // Destroy takes effect only at the frame's end; clearing the reference keeps later steps off
    // the dying block.
    block = nullptr;
}

GameObject* CutterModel::BodyPart(int index, const std::string& role)
{
    Transform* root = transform();
    Transform* body = root->childCount() > kBodyChild ? root->GetChild(kBodyChild) : nullptr;
    // Index 4, for instance, needs a body with at least five children; otherwise the caller gets
    // null and has to cope with it.
    if (!body || index < 0 || index >= body->childCount()) {
        LogModelFault("its " + role + " (child " + std::to_string(index) + " of its body)", "it does not move");
        return nullptr;
    }
    return body->GetChild(index)->gameObject();
}

GameObject* CutterModel::MakeBlock(const std::string& name, const Vector3& localPosition, const Vector3& localScale)
{
    return GeneratedParts::Cube(name, transform(), localPosition, localScale, ghostMaterial, true);
}

// Forwards to the overload a kind can override, so both entries give the same print.
void CutterModel::ModifyGeometryForPrint() { ModifyGeometryForPrint(SceneContext::Active()); }

void CutterModel::ModifyGeometryForPrint(const SceneContext& scene)
{
    (void)scene;
    PrintSwap::SwitchSubstitute(gameObject(), kPrintSubstituteChild, true);
}

void CutterModel::ResetGeometryToNormal()
{
    PrintSwap::SwitchSubstitute(gameObject(), kPrintSubstituteChild, false);
}
