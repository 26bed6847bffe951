#include "tests/app/EquipmentWalkFixture.h"

#include "equipment/halls/Item_Info_Edificio.h"
#include "equipment/halls/Item_Info_Grua.h"

namespace {

// The three crane halls in the real window on a 60 x 30 m map, each laying
// its row of block stacks: the double-supported crane's span widened from
// 20 to 26 m in the edit panel (its stacks laid anew), the single-girder
// hall deleted with the editor, the covers hidden with V; after Exit and
// Edit each remaining crane's stacks stand under it once, their
// description intact, and the deleted hall is gone with its stacks.
class HallScreenshotTest : public EquipmentWalkTest {};

TEST_F(HallScreenshotTest, CraneHallsWidenedDeletedPlayedSavedAndFoundAgainWithTheirStacksOnce)
{
    Walk(Plan{
        {
            {"Category1", 4, Vector3(-14, 0, 0)},
            {"Category1", 24, Vector3(2, 0, 0)},
            {"Category1", 3, Vector3(18, 0, 0)},
        },
        "editor-crane-halls.png",
        {
            {1, DeleteByHand(), {}},
            {0, TypeParameter(1, "26"),
                [](GameObject* item, const Bounds& before) {
                    EXPECT_EQ(item->GetComponent<Item_Info_Grua>()->displacement(), 26);
                    // Stacks 2.9 m apart from 2.9 m past the span's left end
                    // to 3.5 m short of its right end.
                    std::vector<GameObject*> stacks = ChildItems(GeneralManager::Instance()->itemManager.get(), item);
                    ASSERT_EQ(stacks.size(), 7u);
                    std::sort(stacks.begin(), stacks.end(), [](GameObject* a, GameObject* b) {
                        return a->transform()->localPosition.x < b->transform()->localPosition.x;
                    });
                    for (std::size_t i = 0; i < stacks.size(); ++i) {
                        EXPECT_NEAR(stacks[i]->transform()->localPosition.x, -10.1f + 2.9f * static_cast<float>(i), 1e-3f);
                        const auto* info = stacks[i]->GetComponent<Item_Info>();
                        EXPECT_EQ(info->itemType, ItemType::BLOQUE);
                        EXPECT_EQ(info->ItemName(), "Bloque");
                        EXPECT_EQ(info->ItemDescription(), "Bloque en pabell\xC3\xB3n de gr\xC3\xBA" "a bi-apoyada");
                    }
                    // The hall is six metres wider.
                    EXPECT_NEAR(DrawnBounds(item).size().x, before.size().x + 6.0f, 0.05f);
                }},
        },
        [this](ItemManager* items) {
            // Covers hidden (visible, transparent, invisible).
            Input::feed().pointer = Vector2(1900.0f, 1000.0f);
            for (int i = 0; i < 2; ++i)
                Press(KeyCode::V);
            EXPECT_EQ(items->CurrentVisibility(), Visibility::INVISIBLE);
        },
        {},
        {{"MapWidthInputField", "60"}, {"MapHeightInputField", "30"}},
    });
}

// The building on a 60 x 50 m map, widened from 30 to 36 m in the edit
// panel: its shell is six metres wider, and stays so after Exit and Edit.
TEST_F(HallScreenshotTest, BuildingWidenedSavedAndFoundAgainDrawnAsItself)
{
    Walk(Plan{
        {{"Category4", 15, Vector3(0, 0, 0)}},
        "editor-building.png",
        {{0, TypeParameter(0, "36"),
            [](GameObject* item, const Bounds& before) {
                auto* building = item->GetComponent<Item_Info_Edificio>();
                ASSERT_NE(building, nullptr);
                EXPECT_FLOAT_EQ(building->width(), 36.0f);
                EXPECT_NEAR(DrawnBounds(item).size().x, before.size().x + 6.0f, 0.05f);
            }}},
        {},
        {},
        {{"MapWidthInputField", "60"}, {"MapHeightInputField", "50"}},
    });
}

} // namespace
