/*
 * Animates a block split into three layers as it passes the knives. Step 1 makes the layers from
 * one template, step 2 calls RunLayers every frame until the bottom layer is through, and step 3
 * pauses. Without the template no layer exists, so step 2 ends at once and the cycle idles.
 */
#include "equipment/foamline/Item_Info_CortadorW22.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/GeneratedParts.h"

void Item_Info_CortadorW22::TakeParts()
{
    if (!ghostBlock)
        LogModelFault("its block template", "no layers are made");
}

GameObject* Item_Info_CortadorW22::MakeLayer(const std::string& name, float height, float thickness)
{
    const GameObject* layerTemplate = ghostBlock.get();
    if (!layerTemplate)
        return nullptr;
    GameObject* layer = GeneratedParts::Instance(*layerTemplate, transform(), Vector3(0.0f, height, kStartZ));
    layer->name = name;
    layer->transform()->SetLocalEulerAngles(kLayerTurn);
    layer->transform()->localScale = Vector3(3.0f, 1.0f, thickness);
    return layer;
}

bool Item_Info_CortadorW22::AnimationStep(int step, float dt)
{
    switch (step) {
    case 1:
        bottomBlock = MakeLayer("BottomBlock", 0.8f, 0.47f);
        middleBlock = MakeLayer("MiddleBlock", 1.364f, 0.125f);
        topBlock = MakeLayer("TopBlock", 1.514f, 0.25f);
        return true;
    case 2:
        return RunLayers(dt);
    default:
        return WaitStep(kPause, dt);
    }
}

bool Item_Info_CortadorW22::RunLayers(float dt)
{
    const float travel = moveSpeed * dt;
    Transform* bottom = bottomBlock ? bottomBlock->transform() : nullptr;
    // The bottom layer is the clock for all three: from 2.5 to -7 is 9.5 m, about 6.3 s at 1.5
    // m/s. If it is missing, the others are removed too.
    if (!bottom || bottom->localPosition.z < kBottomEndZ) {
        DestroyAnimatedBlocks();
        return true;
    }
    bottom->localPosition.z -= travel;
    if (Transform* middle = middleBlock ? middleBlock->transform() : nullptr) {
        if (middle->localPosition.z >= kMiddleEndZ) {
            // The middle layer travels first and shrinks only once past 0.37; its x scale of 3
            // then lasts 2 s.
            middle->localPosition.z -= travel;
        } else if (middle->localScale.x > 0.0f) {
            // Consumed at the knives: shorter each frame, never below nothing.
            middle->localScale.x -= travel;
            if (middle->localScale.x <= 0.0f)
                middle->localScale = kConsumedMiddleScale;
        }
    }
    if (Transform* top = topBlock ? topBlock->transform() : nullptr; top && top->localPosition.z >= kTopEndZ)
        top->localPosition.z -= travel;
    return false;
}
