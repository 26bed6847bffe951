/*
 * Animates two blocks by rewriting nothing but their scales and, on entry, their angles: whatever
 * length one loses the other gains, so the pair adds up to 3.3 throughout. AnimationStep
 * dispatches the steps and reports true when one is done; the long ones go through Exchange, which
 * counts in the shared _animationTimer and writes both lengths through Lengths.
 */
#include "equipment/foamline/Item_Info_FoamCrusher.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/PrintSwap.h"

#include <algorithm>

namespace {
constexpr float kSection = 1.2f;
} // namespace

void Item_Info_FoamCrusher::Lengths(float enter, float exit)
{
    if (GameObject* e = blockEnter.get())
        e->transform()->localScale = Vector3(enter, kSection, 1.0f);
    if (GameObject* x = blockExit.get())
        x->transform()->localScale = Vector3(exit, kSection, 1.0f);
}

bool Item_Info_FoamCrusher::Exchange(bool forward, float dt)
{
    // The timer is tested before dt is added, so one frame may take it from 8.99 to 9.01 and only
    // the next call reaches the end pose. Halfway, at 4.5 s, a is 1.5, and forward gives lengths
    // 1.5 and 1.8.
    if (_animationTimer <= moveTime) {
        _animationTimer += dt;
        // The last frame's timer passes moveTime: the blocks stop at their
        // end lengths rather than overshoot into a negative scale.
        const float a = kFull * std::min(_animationTimer, moveTime) / moveTime;
        if (forward)
            Lengths(kFull - a, a + kLeftover);
        else
            Lengths(a, kFull + kLeftover - a);
        return false;
    }
    if (forward)
        Lengths(0.0f, kFull + kLeftover);
    else
        Lengths(kFull, kLeftover);
    // The timer must be back at zero before another Exchange, which would otherwise go straight to
    // its end pose.
    _animationTimer = 0.0f;
    return true;
}

bool Item_Info_FoamCrusher::AnimationStep(int step, float dt)
{
    switch (step) {
    case 1:
        for (const Ref<GameObject>& block : {blockEnter, blockMiddle, blockExit})
            if (GameObject* b = block.get())
                b->SetActive(true);
        Lengths(kFull, kLeftover);
        // The loop returns to step 2, so the angles are set here only; the exchanges touch scale
        // alone.
        if (GameObject* e = blockEnter.get())
            e->transform()->SetLocalEulerAngles(Vector3(270.0f, 180.0f, 90.0f));
        if (GameObject* x = blockExit.get())
            x->transform()->SetLocalEulerAngles(Vector3(270.0f, 0.0f, 90.0f));
        return true;
    case 2:
        return Exchange(true, dt);
    case 4:
        return Exchange(false, dt);
    default: // 3 and 5
        return WaitStep(kPause, dt);
    }
}

void Item_Info_FoamCrusher::ResetPositions()
{
    _animationStep = 0;
    _animationTimer = 0.0f;
    for (const Ref<GameObject>& block : {blockEnter, blockMiddle, blockExit})
        if (GameObject* b = block.get())
            b->SetActive(false);
}

void Item_Info_FoamCrusher::ModifyGeometryForPrint()
{
    PrintSwap::SwitchSubstitute(gameObject(), kPrintSubstituteChild, true);
}

void Item_Info_FoamCrusher::ResetGeometryToNormal()
{
    PrintSwap::SwitchSubstitute(gameObject(), kPrintSubstituteChild, false);
}
