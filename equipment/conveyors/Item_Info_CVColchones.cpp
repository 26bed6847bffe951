/*
 * Adds a moving mattress to the tile conveyor. BuildParts places it hidden at the near end, step 1
 * of the animation carries it along z to the far end, and step 2 waits before putting it back.
 * ResetPositions returns to the same starting state at any point.
 */
#include "equipment/conveyors/Item_Info_CVColchones.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/GeneratedParts.h"

namespace {
// The mattress rides just above the belt's top.
constexpr float kMattressHeight = 0.816f;
} // namespace

void Item_Info_CVColchones::BuildParts()
{
    // Must come first, as it sets the end positions read below.
    BuildTransportador();
    matressStartPos = Vector3(_firstEndPosition.x, kMattressHeight, _firstEndPosition.z);
    matressEndPos = Vector3(_secondEndPosition.x, kMattressHeight, _secondEndPosition.z);
    // Without a template the reference stays empty, and AnimationStep then never reports a step as
    // done.
    matress = Ref<GameObject>();
    if (GameObject* prefab = matressPrefab.get()) {
        GameObject* m = GeneratedParts::Instance(*prefab, transform(), matressStartPos);
        m->SetActive(false);
        matress = m;
    }
}

bool Item_Info_CVColchones::AnimationStep(int step, float dt)
{
    GameObject* m = matress.get();
    if (!m)
        return false;
    Transform* t = m->transform();
    if (step == 1) {
        if (!m->activeSelf())
            m->SetActive(true);
        t->localPosition.z += _horizontalMoveSpeed * dt;
        if (t->localPosition.z < matressEndPos.z)
            return false;
        // A long frame can overshoot the end, so the position is snapped to it.
        t->localPosition = matressEndPos;
        m->SetActive(false);
        return true;
    }
    if (!WaitStep(2.0f, dt))
        return false;
    t->localPosition = matressStartPos;
    return true;
}

void Item_Info_CVColchones::ResetPositions()
{
    _animationStep = 0;
    _animationTimer = 0.0f;
    if (GameObject* m = matress.get()) {
        m->SetActive(false);
        m->transform()->localPosition = matressStartPos;
    }
}
