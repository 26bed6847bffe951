#include "tests/app/EquipmentWalkFixture.h"

#include "engine/scene/Transform.h"
#include "equipment/carriers/Item_Info_Cart.h"
#include "equipment/carriers/Item_Info_Rampa.h"

#include <cmath>

namespace {

class CarrierWindowTest : public EquipmentWalkTest {};

// The carriers, the looper and the four cutters on a 60 x 30 m map; the
// cart's span widened from 10 to 14 m, the ramp's span from 10 to 12 m and
// then its levels to 5 in the edit panel.
TEST_F(CarrierWindowTest, CarriersAndCuttersPlacedEditedPlayedSavedAndFoundAgainDrawnAsThemselves)
{
    const std::vector<Placement> carriers{
        {"Category1", 7, Vector3(-20, 0, -7)}, // cart
        {"Category1", 16, Vector3(-20, 0, 7)}, // shuttle
        {"Category2", 2, Vector3(-3, 0, -7)},  // lift table
        {"Category2", 30, Vector3(-3, 0, 7)},  // ramp
        {"Category2", 14, Vector3(6, 0, 0)},   // looper
        {"Category3", 10, Vector3(12, 0, -8)}, // carousel cutter
        {"Category3", 11, Vector3(12, 0, 7)},  // portal cutter
        {"Category3", 12, Vector3(22, 0, -8)}, // long-travel cutter
        {"Category3", 13, Vector3(19, 0, 7)},  // layer cutter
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
          }},
            // A new ramp's levels are 0 (built as 1), a field the panel
            // hides; the first confirmed edit writes 1 there, shown next time
            // (and 5 once the next edit and a reopen have run).
            {3, TypeParameter(0, "12"), [](GameObject* item, const Bounds&) {
                 auto* ramp = item->GetComponent<Item_Info_Rampa>();
                 ASSERT_NE(ramp, nullptr);
                 EXPECT_EQ(ramp->_displacement, 12);
                 EXPECT_GE((*ramp->ItemParameters())[2], 1);
             }},
            {3, TypeParameter(2, "5"), [](GameObject* item, const Bounds& before) {
                 auto* ramp = item->GetComponent<Item_Info_Rampa>();
                 ASSERT_NE(ramp, nullptr);
                 // Five levels on a 13 m deck (a 12 m block): the far end
                 // rises 4 x 1.9 m.
                 EXPECT_EQ(ramp->_levels, 5);
                 EXPECT_EQ(ramp->_tableLength, 13);
                 EXPECT_NEAR(ramp->_targetAngle, std::asin(4.0f * 1.9f / 13.0f) * 180.0f / 3.14159265f, 0.05f);
                 EXPECT_GT(DrawnBounds(item).size().y, before.size().y);
             }}},
        {},
        {},
        {{"MapWidthInputField", "60"}, {"MapHeightInputField", "30"}}});
}

} // namespace
