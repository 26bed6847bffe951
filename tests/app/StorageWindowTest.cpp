#include "tests/app/EquipmentWalkFixture.h"

#include "equipment/storage/Item_Info_Almacen_BloqueCorto.h"
#include "equipment/storage/Item_Info_Rack.h"

#include <set>

namespace {

// The stacks, stores and racks in the real window on a 60 x 30 m map with
// one 12 m block a rack and two rack rows: the block store made three rows
// deep in the edit panel, the static rack four rows wide in the settings
// panel; after Exit and Edit each store's cells are filled once.
class StorageWindowTest : public EquipmentWalkTest {
protected:
    static std::size_t Distinct(const std::vector<GameObject*>& cells, int axis)
    {
        std::set<int> seen;
        for (GameObject* c : cells)
            seen.insert(static_cast<int>(std::lround(c->transform()->localPosition[axis] * 100.0f)));
        return seen.size();
    }
};

TEST_F(StorageWindowTest, SixKindsPlacedStoreAndRackRowsChangedSavedAndFoundAgainWithEachCellOnce)
{
    Walk(Plan{
        {
            {"Category1", 29, Vector3(-20, 0, 0)}, // mobile rack
            {"Category1", 18, Vector3(-3, 0, -7)}, // block store
            {"Category1", 22, Vector3(-3, 0, 7)},  // roll store
            {"Category1", 21, Vector3(-3, 0, 0)},  // roll stack
            {"Category1", 0, Vector3(8, 0, 0)},    // block stack
            {"Category1", 1, Vector3(20, 0, 0)},   // static rack
        },
        "editor-storage.png",
        {
            {1, TypeParameter(0, "3"),
                [](GameObject* item, const Bounds&) {
                    // The grid re-laid: three rows of five stored stacks.
                    const std::vector<GameObject*> cells = ChildItems(GeneralManager::Instance()->itemManager.get(), item);
                    EXPECT_EQ(cells.size(), 15u);
                    EXPECT_EQ(Distinct(cells, 0), 5u);
                    EXPECT_EQ(Distinct(cells, 2), 3u);
                    EXPECT_EQ(item->GetComponent<Item_Info_Almacen_BloqueCorto>()->rows(), 3);
                }},
            {5, TypeSetting("RackRowsInputField", "4"),
                [](GameObject* item, const Bounds& before) {
                    EXPECT_FLOAT_EQ(GeneralManager::Instance()->RackRows(), 4.0f);
                    EXPECT_EQ(item->GetComponent<Item_Info_Rack>()->rows(), 4);
                    for (int r = 0; r < 4; ++r)
                        EXPECT_NE(item->transform()->Find("RowContainer" + std::to_string(r)), nullptr) << r;
                    EXPECT_EQ(item->transform()->Find("RowContainer4"), nullptr);
                    // Two rows were 5 m across, four are 11 m.
                    EXPECT_NEAR(DrawnBounds(item).size().x, before.size().x + 6.0f, 0.05f);
                }},
        },
        {},
        {},
        {{"BlocksPerRackInputField", "1"}, {"RackRowsInputField", "2"}, {"MapWidthInputField", "60"},
            {"MapHeightInputField", "30"}},
    });
}

} // namespace
