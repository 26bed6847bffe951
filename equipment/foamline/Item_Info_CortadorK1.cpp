/*
 * Carries one block at a time through a carousel cutter: made, moved onto the wheel, turned with
 * it and sent off, each step returning true once it is finished. The wheel or block may be
 * missing, and the cycle still runs on.
 */
#include "equipment/foamline/Item_Info_CortadorK1.h"

#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

void Item_Info_CortadorK1::TakeParts() { rueda = BodyPart(kWheelChild, "wheel"); }

bool Item_Info_CortadorK1::AnimationStep(int step, float dt)
{
    Transform* wheel = rueda ? rueda->transform() : nullptr;
    if (wheel)
        wheel->Rotate(Vector3(0.0f, -rotateSpeed * dt, 0.0f), Space::World);
    Transform* b = block ? block->transform() : nullptr;
    switch (step) {
    case 1:
        block = MakeBlock("Block", kBlockStart, kBlockScale);
        return true;
    case 2:
        if (!b)
            return true;
        if (!MoveStep(b->localPosition.z, kBlockOnWheel.z, moveSpeed, dt))
            return false;
        b->localPosition = kBlockOnWheel;
        if (wheel)
            b->SetParent(wheel, true);
        return true;
    case 3:
        if (!WaitStep(kTurnSeconds, dt))
            return false;
        if (b) {
            b->SetParent(transform(), true);
            // Destruction is delayed so the block can be seen leaving in step 4: at 1 m/s it
            // covers about 3 m in its 3 s, then is gone for the last second of the pause.
            Destroy(b->gameObject(), kBlockLife);
        }
        return true;
    default: {
        const bool done = WaitStep(kPause, dt);
        if (!done && b)
            b->localPosition.z += moveSpeed * dt;
        return done;
    }
    }
}
