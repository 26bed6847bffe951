/*
 * Animates a block that comes in along z, is swept by the blade along x and leaves as two halves.
 * TakeParts fetches the blade, the steps move it and the block, and Split turns the one block into
 * two. A missing blade only leaves out its own motion; the block is still split.
 */
#include "equipment/foamline/BladeCutter.h"

#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

void BladeCutter::TakeParts() { cortadorCuchilla = BodyPart(kBladeChild, "blade"); }

bool BladeCutter::AnimationStep(int step, float dt)
{
    Transform* blade = cortadorCuchilla ? cortadorCuchilla->transform() : nullptr;
    switch (step) {
    case 1:
        initialBlock = MakeBlock("Block", Vector3(0.0f, kBlockHeight, kBlockStartZ), kBlockScale);
        // A reset leaves the blade where it stopped, so the cycle first puts it back.
        if (blade)
            blade->localPosition = BladeStart();
        return true;
    case 2: {
        Transform* b = initialBlock ? initialBlock->transform() : nullptr;
        return !b || MoveStep(b->localPosition.z, 0.0f, moveSpeed, dt);
    }
    case 3:
        if (!blade)
            return true;
        if (!MoveStep(blade->localPosition.x, BladeEnd().x, kBladeSpeed, dt))
            return false;
        blade->localPosition = BladeEnd();
        return true;
    case 4:
        if (blade) {
            if (!MoveStep(blade->localPosition.x, BladeStart().x, kBladeSpeed, dt))
                return false;
            blade->localPosition = BladeStart();
        }
        Split();
        return true;
    default: {
        const bool done = WaitStep(kPause, dt);
        if (!done) {
            // The fast half covers 3 m in its 1.5 s, the slow one 2.5 m in 2.5 s; both expire
            // within the 4 s pause, hence the null checks.
            if (GameObject* fast = initialBlock.get())
                fast->transform()->localPosition.z -= 2.0f * moveSpeed * dt;
            if (GameObject* slow = slowBlock.get())
                slow->transform()->localPosition.z -= moveSpeed * dt;
        }
        return done;
    }
    }
}

void BladeCutter::Split()
{
    if (GameObject* fast = initialBlock.get()) {
        fast->transform()->localScale = kHalfScale;
        // The halves fill the place of the 5 m block: this one spans z -2.5 to 0, the other 0 to
        // 2.5.
        fast->transform()->localPosition = Vector3(0.0f, kBlockHeight, -kHalfOffset);
        Destroy(fast, kFastHalfLife);
    }
    GameObject* slow = MakeBlock("Cube", Vector3(0.0f, kBlockHeight, kHalfOffset), kHalfScale);
    slowBlock = slow;
    Destroy(slow, kSlowHalfLife);
}
