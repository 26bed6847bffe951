#pragma once

#include "equipment/conveyors/Item_Info_Transportador.h"

// The mattress conveyor: a tile conveyor whose tiles are scaled
// (1.2, 1, 1.43), carrying a mattress from one end to the other while the
// animations play: it runs at _horizontalMoveSpeed to the far end, vanishes,
// and after a 2 s wait starts again from the near end.
class Item_Info_CVColchones final : public Item_Info_Transportador {
public:
    // Template of the mattress (item model); pivot at its bottom centre.
    Ref<GameObject> matressPrefab;
    float _horizontalMoveSpeed = 3.0f;
    // The mattress of the current build, hidden at rest.
    Ref<GameObject> matress;
    Vector3 matressStartPos{0.0f};
    Vector3 matressEndPos{0.0f};

    // Step 0, timer 0, the mattress hidden at the near end.
    void ResetPositions() override;

protected:
    Vector3 TileScale() const override { return Vector3(1.2f, 1.0f, 1.43f); }
    // The conveyor, then a hidden mattress at the near end.
    void BuildParts() override;
    // 1: run to the far end and vanish; 2: wait 2 s and go back to the start.
    int AnimationStepCount() const override { return 2; }
    bool AnimationStep(int step, float dt) override;
};
