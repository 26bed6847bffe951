#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "equipment/foamline/CutterModel.h"

class GameObject;

// The layer cutter: a block in three layers runs along local -z; the middle
// layer stops at the knives and is consumed, the top layer stops beyond
// them and the bottom one runs on until it has passed -7 m, when all three
// go.
class Item_Info_CortadorW22 final : public CutterModel {
public:
    static constexpr float moveSpeed = 1.5f;
    static constexpr float kStartZ = 2.5f;
    static constexpr float kBottomEndZ = -7.0f, kMiddleEndZ = 0.37f, kTopEndZ = -3.0f;
    static constexpr float kPause = 2.0f;
    static inline const Vector3 kLayerTurn{270.0f, 90.0f, 0.0f};
    static inline const Vector3 kConsumedMiddleScale{0.0f, 1.0f, 0.125f};

    Ref<GameObject> ghostBlock; // block template of unit size (item model)
    Ref<GameObject> bottomBlock;
    Ref<GameObject> middleBlock;
    Ref<GameObject> topBlock;

    Item_Info_CortadorW22() = default;
    Item_Info_CortadorW22(const Item_Info_CortadorW22&) = default;

protected:
    void TakeParts() override;
    std::vector<Ref<GameObject>*> AnimatedBlocks() override { return {&bottomBlock, &middleBlock, &topBlock}; }
    // 1 layers made; 2 layers through; 3 pause.
    int AnimationStepCount() const override { return 3; }
    bool AnimationStep(int step, float dt) override;

private:
    // An instance of the block template under the root, or null without one.
    GameObject* MakeLayer(const std::string& name, float height, float thickness);
    bool RunLayers(float dt);
};
