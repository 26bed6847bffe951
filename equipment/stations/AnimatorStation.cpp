/*
 * Drives a station's animation from the item's play flag: ItemUpdate either disables the player or
 * plays the state, and ResetPositions rewinds it and hides the mattress. The print pair switches
 * the substitute solid on and off. Every referenced object is tested before use, so a station with
 * unset parts skips those steps.
 */
#include "equipment/stations/AnimatorStation.h"

#include "engine/anim/Animator.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

void AnimatorStation::ItemUpdate()
{
    Animator* player = animator.get();
    if (!player)
        return;
    if (!_bPlay) {
        player->SetEnabled(false);
        return;
    }
    player->Play(_stateName);
    player->SetEnabled(true);
    if (GameObject* m = matress.get())
        m->SetActive(true);
}

void AnimatorStation::Rewind()
{
    if (Animator* player = animator.get())
        player->Play(_stateName, 0.0f);
}

void AnimatorStation::DisableAndHide()
{
    if (Animator* player = animator.get())
        player->SetEnabled(false);
    if (GameObject* m = matress.get())
        m->SetActive(false);
}

void AnimatorStation::ResetPositions()
{
    // A missing player is only warned about: both helpers test for it, and the mattress is still
    // hidden.
    if (!animator)
        Log::Warning("Item " + _itemGUID + " (" + _itemName + "): the station's item model has no animation player");
    if (_resetOrder == ResetOrder::REWIND_FIRST) {
        Rewind();
        DisableAndHide();
    } else {
        DisableAndHide();
        Rewind();
    }
}

void AnimatorStation::ModifyGeometryForPrint()
{
    if (GameObject* p = printRepresentation.get())
        p->SetActive(true);
}

void AnimatorStation::ResetGeometryToNormal()
{
    if (GameObject* p = printRepresentation.get())
        p->SetActive(false);
}
