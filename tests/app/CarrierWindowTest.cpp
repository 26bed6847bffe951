#include "tests/app/EquipmentWalkFixture.h"

#include "engine/scene/Transform.h"
#include "equipment/carriers/Item_Info_Cart.h"

namespace {

class CarrierWindowTest : public EquipmentWalkTest {};

// The carriers on a 60 x 30 m map; the cart's span widened from 10 to 14 m
// in the edit panel. The right half of the map is free for more kinds.
TEST_F(CarrierWindowTest, CarriersPlacedCartWidenedPlayedSavedAndFoundAgainDrawnAsThemselves)
{
    const std::vector<Placement> carriers{
        {"Category1", 7, Vector3(-20, 0, -7)}, // cart
        {"Category1", 16, Vector3(-20, 0, 7)}, // shuttle
        {"Category2", 2, Vector3(-3, 0, -7)},  // lift table
    };
    Walk(Plan{carriers, "editor-carriers.png",
        {{0, TypeParameter(0, "14"), [](GameObject* item, const Bounds& before) {
              auto* cart = item->GetComponent<Item_Info_Cart>();
              ASSERT_NE(cart, nullptr);
              // The rails reach 1.5 m past each end of the span, the deck
              // is parked at its left end.
              Transform* rail = item->transform()->Find("Rail1");
              ASSERT_NE(rail, nullptr);
              EXPECT_NEAR(rail->localScale.x, 14.0f + 3.0f, 1e-4f);
              ASSERT_NE(cart->vehicle(), nullptr);
              EXPECT_NEAR(cart->vehicle()->transform()->localPosition.x, -7.0f, 1e-4f);
              EXPECT_NEAR(DrawnBounds(item).size().x, before.size().x + 4.0f, 0.01f);
          }}},
        {},
        {},
        {{"MapWidthInputField", "60"}, {"MapHeightInputField", "30"}}});
}

} // namespace
