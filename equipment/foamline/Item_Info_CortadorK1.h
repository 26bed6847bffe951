#pragma once

#include "engine/scene/Ref.h"
#include "equipment/foamline/CutterModel.h"

class GameObject;

// The carousel cutter: a block comes in along local z onto the wheel, rides
// one full turn on it and leaves on the far side. While the animation plays
// the wheel turns about the world vertical every frame, in every step.
class Item_Info_CortadorK1 final : public CutterModel {
public:
    static constexpr int kWheelChild = 16; // of the body
    static constexpr float moveSpeed = 1.0f;
    static constexpr float rotateSpeed = 45.0f; // degrees per second
    static constexpr float kTurnSeconds = 360.0f / rotateSpeed;
    static constexpr float kBlockLife = 3.0f;   // after it leaves the wheel
    static constexpr float kPause = 4.0f;
    static inline const Vector3 kBlockStart{0.0f, 1.1f, -4.5f};
    static inline const Vector3 kBlockOnWheel{0.0f, 1.1f, 0.0f};
    static inline const Vector3 kBlockScale{2.4f, 1.2f, 1.0f};

    Ref<GameObject> rueda; // taken at every rebuild
    Ref<GameObject> block;

    Item_Info_CortadorK1() = default;
    Item_Info_CortadorK1(const Item_Info_CortadorK1&) = default;

protected:
    void TakeParts() override;
    std::vector<Ref<GameObject>*> AnimatedBlocks() override { return {&block}; }
    // 1 block made; 2 block onto the wheel; 3 one turn on it; 4 block away, pause.
    int AnimationStepCount() const override { return 4; }
    bool AnimationStep(int step, float dt) override;
};
