#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/foamline/CutterItemModels.h"
#include "equipment/foamline/Item_Info_CortadorW22.h"
#include "tests/equipment/cutters/CutterFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class CortadorW22Test : public CutterFixture {};

// How high a layer's underside and top stand, and how long it runs along z.
struct Extent {
    float underside, top, length;
};
Extent Of(const Transform* layer)
{
    const Vector3 under = layer->TransformPoint(Vector3(0.0f));
    const Vector3 up = layer->TransformPoint(Vector3(0.0f, 0.0f, 1.0f));
    const Vector3 end = layer->TransformPoint(Vector3(0.5f, 0.0f, 0.0f));
    return {under.y, up.y, 2.0f * std::abs(end.z - under.z)};
}

} // namespace

// Three layers lying one over the other run along -z; the middle one stops
// at the knives and shrinks to nothing, the top one stops at -3 and the
// bottom one runs on past -7 at about 6.3 s, when all three go; 2 s later
// the next block.
TEST_F(CortadorW22Test, TheLayersRunThroughTheMiddleIsConsumedAndAllGoOnceTheBottomHasPassed)
{
    auto* w22 = Place<Item_Info_CortadorW22>(CutterItemModels::BuildCortadorW22);
    w22->PlayAnimations(true);
    Frame(kTick);
    ASSERT_TRUE(w22->bottomBlock && w22->middleBlock && w22->topBlock);
    Transform* bottom = w22->bottomBlock->transform();
    Transform* middle = w22->middleBlock->transform();
    Transform* top = w22->topBlock->transform();
    EXPECT_EQ(w22->bottomBlock->name, "BottomBlock");
    EXPECT_EQ(w22->middleBlock->name, "MiddleBlock");
    EXPECT_EQ(w22->topBlock->name, "TopBlock");
    for (Transform* layer : {bottom, middle, top}) {
        EXPECT_EQ(layer->parent(), w22->transform());
        EXPECT_LT(Math::Angle(layer->localRotation, Math::Euler(270.0f, 90.0f, 0.0f)), 0.01f);
        EXPECT_EQ(layer->localPosition.z, 2.5f);
    }
    EXPECT_EQ(middle->localScale, Vector3(3.0f, 1.0f, 0.125f));
    // Flat on their heights, 3 m long, in order from the bottom up.
    const Extent b = Of(bottom), m = Of(middle), t = Of(top);
    EXPECT_NEAR(b.underside, 0.8f, 1e-4f);
    EXPECT_NEAR(b.top, 1.27f, 1e-4f);
    EXPECT_NEAR(b.length, 3.0f, 1e-4f);
    EXPECT_LT(b.top, m.underside);
    EXPECT_LT(m.top, t.underside);

    float smallest = middle->localScale.x;
    const float passed = RunUntil([&] {
        smallest = std::min(smallest, middle->localScale.x);
        return bottom->localPosition.z < Item_Info_CortadorW22::kBottomEndZ;
    });
    EXPECT_NEAR(passed, 9.5f / 1.5f, 0.05f);
    EXPECT_GE(smallest, 0.0f); // never mirrored
    EXPECT_EQ(middle->localScale, Item_Info_CortadorW22::kConsumedMiddleScale);
    EXPECT_LT(middle->localPosition.z, Item_Info_CortadorW22::kMiddleEndZ);
    EXPECT_GT(middle->localPosition.z, Item_Info_CortadorW22::kMiddleEndZ - 2.0f * 1.5f * kTick);
    EXPECT_LT(top->localPosition.z, Item_Info_CortadorW22::kTopEndZ);
    EXPECT_GT(top->localPosition.z, Item_Info_CortadorW22::kTopEndZ - 2.0f * 1.5f * kTick);

    Frame(kTick);
    EXPECT_EQ(w22->animationStep(), 3);
    EXPECT_FALSE(w22->bottomBlock || w22->middleBlock || w22->topBlock);
    EXPECT_EQ(Objects(w22->gameObject()), 1u + Objects(w22->transform()->GetChild(0)->gameObject())
                                              + Objects(w22->transform()->GetChild(1)->gameObject()));
    EXPECT_NEAR(RunToStep(w22, 1), Item_Info_CortadorW22::kPause, 2.5f * kTick);
    Frame(kTick);
    EXPECT_TRUE(w22->bottomBlock && w22->middleBlock && w22->topBlock); // made anew
}
