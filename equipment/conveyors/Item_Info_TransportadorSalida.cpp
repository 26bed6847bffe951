/*
 * Plays a cycle in which a tilting platform tips a block onto a slide and levels again. BuildParts
 * looks the platform up and puts the moving parts at rest. AnimationStep then works on that
 * platform and on one shared block reference, filled in step 1, moved by SlideBlock in steps 3 and
 * 4 and emptied by ResetPositions. Without a platform no step completes.
 */
#include "equipment/conveyors/Item_Info_TransportadorSalida.h"

#include "engine/log/Log.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "equipment/common/PrintSwap.h"

namespace {
constexpr int kPrintSubstituteChild = 1;
} // namespace

void Item_Info_TransportadorSalida::BuildParts()
{
    Transform* root = transform();
    Transform* frame = root->childCount() > 0 ? root->GetChild(0) : nullptr;
    plataforma = frame && frame->childCount() > 0 ? frame->GetChild(0)->gameObject() : nullptr;
    if (!plataforma)
        Log::Warning("Item " + _itemGUID + " (" + _itemName + "): the exit conveyor's item model has no platform");
    // Comes after the lookup, since it levels the platform just found.
    ResetPositions();
}

void Item_Info_TransportadorSalida::SlideBlock(float dt)
{
    if (GameObject* b = block.get())
        b->transform()->localPosition += kSlideVelocity * dt;
}

bool Item_Info_TransportadorSalida::AnimationStep(int step, float dt)
{
    GameObject* platform = plataforma.get();
    if (!platform)
        return false;
    Transform* p = platform->transform();
    switch (step) {
    case 1: {
        GameObject* prefab = blockGhostEnd.get();
        if (!prefab)
            return false;
        GameObject* b = Instantiate(prefab, p);
        b->SetActive(true);
        Transform* t = b->transform();
        t->localScale = Vector3(1.0f);
        t->localPosition = kBlockLocalPosition;
        t->localRotation = Math::Euler(kBlockLocalEuler);
        block = b;
        return true;
    }
    case 2:
        p->Rotate(Vector3(0.0f, kTiltDegreesPerSecond * dt, 0.0f));
        // Frame steps rarely land on 15 exactly, so the tilt ends once the angle has passed it and
        // is then set to 15; at 15 degrees per second that takes about a second.
        if (!(p->localEulerAngles().y > kTiltDegrees))
            return false;
        p->SetLocalEulerAngles(Vector3(0.0f, kTiltDegrees, 0.0f));
        // The slide velocity is given in the root's frame; left under the platform, the block
        // would also swing back with it in step 4.
        if (GameObject* b = block.get())
            b->transform()->SetParent(transform(), true);
        return true;
    case 3:
        if (!WaitStep(kSlideSeconds, dt)) {
            SlideBlock(dt);
            return false;
        }
        // The reference stays set, so the block slides on through the first 0.8 s of step 4, which
        // lasts about 1 s.
        if (block)
            Destroy(block, kBlockLifeAfterSlide);
        return true;
    case 4: {
        p->Rotate(Vector3(0.0f, -kTiltDegreesPerSecond * dt, 0.0f));
        SlideBlock(dt);
        const float y = p->localEulerAngles().y;
        // An angle turned below zero may read as nearly 360: from 0.1, a turn of 0.3 gives -0.2 or
        // 359.8, and either ends the step.
        if (!(y < 0.0f || y > 90.0f))
            return false;
        p->SetLocalEulerAngles(Vector3(0.0f));
        return true;
    }
    default:
        return WaitStep(kRestSeconds, dt);
    }
}

void Item_Info_TransportadorSalida::ResetPositions()
{
    _animationStep = 0;
    _animationTimer = 0.0f;
    if (GameObject* platform = plataforma.get())
        platform->transform()->SetLocalEulerAngles(Vector3(0.0f));
    // Out of the drawing, the picking and the export at once, gone at the
    // frame's end.
    if (GameObject* b = block.get()) {
        b->SetActive(false);
        Destroy(b);
    }
    block = Ref<GameObject>();
}

void Item_Info_TransportadorSalida::ModifyGeometryForPrint()
{
    PrintSwap::SwitchSubstitute(gameObject(), kPrintSubstituteChild, true);
}

void Item_Info_TransportadorSalida::ResetGeometryToNormal()
{
    PrintSwap::SwitchSubstitute(gameObject(), kPrintSubstituteChild, false);
}
