/*
 * Drives a cycle in which an edge runs round four block sides while a roll grows and advances with
 * its rod. Progress lives in the scene itself: RunEdge reads the edge's place from the current
 * side's texture offset and ReturnRod reads the rod's from its transform, so these steps need no
 * timer. AnimationStep runs one side at a time, and PassEdge swaps the materials between two
 * sides. BeginCycle restores what the previous cycle left grown, moved or hidden.
 */
#include "equipment/foamline/Item_Info_Looper.h"

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/PrintSwap.h"

namespace {

void Show(const Ref<GameObject>& part, bool shown)
{
    if (GameObject* p = part.get())
        p->SetActive(shown);
}

// The plain side material, shared.
void GivePlain(GameObject* side, const std::shared_ptr<Material>& plain)
{
    if (Renderer* r = side ? side->GetComponent<Renderer>() : nullptr)
        r->SetSharedMaterial(plain);
}

// The edge material as the side's own copy, so that its offset moves this
// side only (every looper's sides share the item model's material).
void GiveEdge(GameObject* side, const std::shared_ptr<Material>& edge, float offset)
{
    Renderer* r = side ? side->GetComponent<Renderer>() : nullptr;
    if (!r)
        return;
    // The order matters: assigning the shared material after writing the offset would replace the
    // copy that carries it.
    r->SetSharedMaterial(edge);
    r->material()->mainTextureOffset = Vector2(offset, 0.0f);
}

} // namespace

// RunEdge reads back here what it last wrote through material(), so both calls must reach the same
// material for the edge to advance.
float Item_Info_Looper::EdgeOffset(const GameObject* side)
{
    const Renderer* r = side ? side->GetComponent<Renderer>() : nullptr;
    const std::shared_ptr<Material> m = r ? r->sharedMaterial() : nullptr;
    return m ? m->mainTextureOffset.x : 0.0f;
}

void Item_Info_Looper::BeginCycle()
{
    for (const Ref<GameObject>& part : {bottomBlock, ascendingBlock, topBlock, descendingBlock, roll, sheet})
        Show(part, true);
    GiveEdge(bottomBlock.get(), ghostEdgeMaterial, 0.0f);
    for (const Ref<GameObject>& side : {ascendingBlock, topBlock, descendingBlock})
        GivePlain(side.get(), ghostMaterial);
    if (GameObject* r = rod.get())
        r->transform()->localPosition = kRodStart;
    if (GameObject* r = roll.get()) {
        r->transform()->localPosition = kRodStart;
        r->transform()->localScale = kRollStartScale;
    }
    scaleFactor = kScaleFactor;
    riseFactor = kRiseFactor;
}

// Growth follows the offset travelled, not the time, so changing a side's speed leaves the final
// size alone. A cycle covers 0.5 on the bottom, 1 on each of the next three sides and 0.5 on the
// bottom again, 4 in all: the scale gains 4 / 4.444 = 0.9, from 0.1 to about 1, and z gains 4 /
// 4.819 = 0.83, from 2.47 to about 3.3.
void Item_Info_Looper::Grow(float speed, float dt)
{
    const float rise = speed * dt / riseFactor;
    if (GameObject* r = roll.get()) {
        Transform* t = r->transform();
        const float grow = speed * dt / scaleFactor;
        t->localScale = Vector3(t->localScale.x + grow, t->localScale.y + grow, t->localScale.z);
        t->localPosition.z += rise;
    }
    if (GameObject* r = rod.get())
        r->transform()->localPosition.z += rise;
}

bool Item_Info_Looper::RunEdge(GameObject* side, float end, float speed, float dt)
{
    Renderer* r = side ? side->GetComponent<Renderer>() : nullptr;
    if (!r)
        return true; // an item model without the side: nothing runs there
    const float offset = EdgeOffset(side);
    // Tested before the move, so the last moving frame may pass the end by less than one frame's
    // travel: with a travel of 0.015, -0.495 becomes -0.510 and the next call finishes.
    if (offset < end)
        return true;
    r->material()->mainTextureOffset.x = offset - speed * dt;
    Grow(speed, dt);
    return false;
}

void Item_Info_Looper::PassEdge(GameObject* from, GameObject* to)
{
    GivePlain(from, ghostMaterial);
    GiveEdge(to, ghostEdgeMaterial, 0.5f);
}

bool Item_Info_Looper::ReturnRod(float dt)
{
    GameObject* r = rod.get();
    if (!r)
        return true;
    Transform* t = r->transform();
    // The rod may drop slightly below its start on the last moving frame; the assignment after
    // this block removes that error, so it doesn't build up over cycles.
    if (t->localPosition.z >= kRodStart.z) {
        t->localPosition.z -= kRodReturnSpeed * dt;
        return false;
    }
    t->localPosition = kRodStart;
    return true;
}

bool Item_Info_Looper::AnimationStep(int step, float dt)
{
    GameObject* bottom = bottomBlock.get();
    GameObject* ascending = ascendingBlock.get();
    GameObject* top = topBlock.get();
    GameObject* descending = descendingBlock.get();
    switch (step) {
    case 1:
        BeginCycle();
        return true;
    case 2:
        if (!RunEdge(bottom, -0.5f, _horizontalMoveSpeed, dt))
            return false;
        PassEdge(bottom, ascending);
        return true;
    case 3:
        if (!RunEdge(ascending, -0.5f, _verticalMoveSpeed, dt))
            return false;
        PassEdge(ascending, top);
        return true;
    case 4:
        if (!RunEdge(top, -0.5f, _horizontalMoveSpeed, dt))
            return false;
        PassEdge(top, descending);
        return true;
    case 5:
        if (!RunEdge(descending, -0.5f, _verticalMoveSpeed, dt))
            return false;
        PassEdge(descending, bottom);
        return true;
    case 6:
        // Ends at 0, the offset BeginCycle gives the bottom side, so a new cycle starts with the
        // edge practically where it already is.
        return RunEdge(bottom, 0.0f, _horizontalMoveSpeed, dt); // the bottom side keeps the edge
    case 7:
        if (!WaitStep(kWaitSeconds, dt))
            return false;
        // The roll goes before the rod starts back because ReturnRod moves the rod alone;
        // BeginCycle later puts the hidden roll back at the start.
        Show(roll, false);
        return true;
    default: // 8
        return ReturnRod(dt);
    }
}

void Item_Info_Looper::ResetPositions()
{
    _animationStep = 0;
    _animationTimer = 0.0f;
    // The rod stays visible when stopped, so it has to be put back here, while the roll's place
    // and scale can wait for BeginCycle.
    if (GameObject* r = rod.get())
        r->transform()->localPosition = kRodStart;
    for (const Ref<GameObject>& part : {bottomBlock, ascendingBlock, topBlock, descendingBlock, roll, sheet})
        Show(part, false);
}

void Item_Info_Looper::ModifyGeometryForPrint()
{
    PrintSwap::SwitchSubstitute(gameObject(), kPrintSubstituteChild, true);
}

void Item_Info_Looper::ResetGeometryToNormal()
{
    PrintSwap::SwitchSubstitute(gameObject(), kPrintSubstituteChild, false);
}
