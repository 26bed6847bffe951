#pragma once

#include "engine/scene/Ref.h"
#include "equipment/common/EquipmentModel.h"

class GameObject;

// The foam crusher: a fixed item model whose entering block shrinks while
// the exiting block grows, over 9 s, and back the other way.
class Item_Info_FoamCrusher final : public EquipmentModel {
public:
    static constexpr float moveTime = 9.0f;
    static constexpr float kPause = 1.5f;
    static constexpr float kFull = 3.0f;     // the entering block's length at the start
    static constexpr float kLeftover = 0.3f; // the exiting block's length at the start
    static constexpr int kPrintSubstituteChild = 4;

    // Set in the item model.
    Ref<GameObject> blockEnter;
    Ref<GameObject> blockMiddle;
    Ref<GameObject> blockExit;

    Item_Info_FoamCrusher() { _protocol.clearing = Clearing::NONE; }
    Item_Info_FoamCrusher(const Item_Info_FoamCrusher&) = default;

    // Step 0, timer 0, the three blocks inactive.
    void ResetPositions() override;
    void ModifyGeometryForPrint() override;
    void ResetGeometryToNormal() override;

protected:
    // 1 blocks in, 2 enter to exit, 3 pause, 4 exit to enter, 5 pause; then 2 again.
    int AnimationStepCount() const override { return 5; }
    int AnimationLoopStep() const override { return 2; }
    bool AnimationStep(int step, float dt) override;

private:
    // The two lengths at `a` metres moved: entering kFull - a, exiting a + kLeftover.
    void Lengths(float enter, float exit);
    // A timed exchange: while the timer is at most moveTime, adds dt and sets
    // `forward` (or the mirror of it) for the timer; then the end pose.
    bool Exchange(bool forward, float dt);
};
