/*
 * Runs one plan of thirteen placed items through the shared Walk, which is handed the placements,
 * the picture's name, the edits with their checks, a callback on the item manager and the map size
 * fields. An edit names its item by its zero-based place in the placement list, so the list and
 * the edit indices have to change together. The checks read the outcome back from the item
 * components, the drawn bounds and the renderers' materials.
 */
#include "tests/app/EquipmentWalkFixture.h"

#include "engine/anim/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "equipment/foamline/Item_Info_Espumadora.h"
#include "equipment/site/Item_Info_Camion.h"
#include "equipment/stations/AnimatorStation.h"

namespace {

class FoamLineScreenshotTest : public EquipmentWalkTest {
protected:
    // Reads the colour from the materials the renderer holds, not from the stored parameters, so a
    // colour that was saved but never reached the model fails. Each slot is compared with the
    // material count before it is used as an index.
    static void ExpectRed(GameObject* part, std::initializer_list<std::size_t> slots)
    {
        ASSERT_NE(part, nullptr);
        const auto& materials = part->GetComponent<Renderer>()->sharedMaterials();
        for (std::size_t slot : slots) {
            ASSERT_LT(slot, materials.size());
            const Color c = materials[slot]->color;
            EXPECT_NEAR(c.r, 1.0f, 1e-3f) << "slot " << slot;
            EXPECT_NEAR(c.g, 0.0f, 1e-3f) << "slot " << slot;
            EXPECT_NEAR(c.b, 0.0f, 1e-3f) << "slot " << slot;
        }
    }
};

// The foam line's machines, the stations, the trucks and the worker on a
// 60 x 30 m map; the foaming machine, turned to lie along the map, shortened from 40 to 34 m
// and the 8 m truck painted red in the edit panel; a station paused and
// played again goes on where it stood.
TEST_F(FoamLineScreenshotTest, MachinesStationsTrucksAndWorkerPlacedEditedPlayedSavedAndFoundAgainDrawnAsThemselves)
{
    Walk(Plan{
        {
            {"Category3", 20, Vector3(-17, 0, 0)},
            {"Category0", 9, Vector3(-10, 0, 0)},
            {"Category0", 19, Vector3(-4.5f, 0, 0)},
            {"Category2", 31, Vector3(-0.5f, 0, 0)},
            {"Category5", 36, Vector3(3.5f, 0, 0)},
            {"Category2", 35, Vector3(7.5f, 0, 0)},
            {"Category4", 25, Vector3(11.5f, 0, 0)},
            {"Category4", 23, Vector3(15, 0, 0)},
            {"Category2", 34, Vector3(-8, 0, -8)},
            {"Category4", 37, Vector3(-4, 0, -8)},
            {"Category4", 38, Vector3(0, 0, -8)},
            {"Category4", 26, Vector3(19, 0, 0)},
            {"Category0", 6, Vector3(-2, 0, 12), 6}, // a quarter turn
        },
        "editor-foam-line.png",
        {
            {12, TypeParameter(0, "34"),
                [](GameObject* item, const Bounds& before) {
                    // Index 12 is the last placement, the turned one. The stored length is checked
                    // here and the drawn size below, so a number kept without the model following
                    // it would fail.
                    EXPECT_EQ(item->GetComponent<Item_Info_Espumadora>()->totalLength(), 34);
                    // Turned, it lies along x: six metres shorter there.
                    EXPECT_NEAR(DrawnBounds(item).size().x, before.size().x - 6.0f, 0.01f);
                }},
            {6, SlideColour({{"GreenSlider", 0.0f}, {"BlueSlider", 0.0f}}),
                [](GameObject* item, const Bounds&) {
                    // The edit lists only the green and blue sliders; the 255 for red is the value
                    // the truck has to keep.
                    EXPECT_EQ(*item->GetComponent<Item_Info>()->ItemParameters(),
                        (std::vector<std::int32_t>{255, 0, 0, 0}));
                    auto* truck = item->GetComponent<Item_Info_Camion>();
                    ASSERT_NE(truck, nullptr);
                    ExpectRed(truck->truckCabin.get(), {Item_Info_Camion::kCabinPaintSlot});
                    ExpectRed(truck->truckBox.get(), {0, 1});
                }},
        },
        {},
        [this](ItemManager* items) {
            AnimatorStation* station = nullptr;
            // The loop does not stop at a match, so with several stations the last one in the
            // dictionary is used.
            for (const auto& entry : items->itemDictionary)
                if (auto* s = entry.item->GetComponent<AnimatorStation>())
                    station = s;
            ASSERT_NE(station, nullptr);
            const float played = station->animator->time();
            // More than one second must have played, or a restart would look like a resume: half a
            // second after a restart the clip would stand near 0.5, while played + 0.3 is above
            // 1.3.
            EXPECT_GT(played, 1.0f);
            EXPECT_TRUE(station->matress->activeSelf());
            Press(KeyCode::P);
            Run(1.0f);
            // A clip still running would be about 1.0 further on after this second; 0.1 only
            // allows for the frames around the key press.
            EXPECT_NEAR(station->animator->time(), played, 0.1f);
            EXPECT_TRUE(station->matress->activeSelf());
            Press(KeyCode::P);
            Run(0.5f);
            EXPECT_GT(station->animator->time(), played + 0.3f);
        },
        {{"MapWidthInputField", "60"}, {"MapHeightInputField", "30"}},
    });
}

} // namespace
