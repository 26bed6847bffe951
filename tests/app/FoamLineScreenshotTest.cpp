#include "tests/app/EquipmentWalkFixture.h"

#include "engine/anim/Animator.h"
#include "equipment/stations/AnimatorStation.h"

namespace {

class FoamLineScreenshotTest : public EquipmentWalkTest {};

// The foam line's machines, the stations, the trucks and the worker; a station
// paused and played again goes on where it stood.
TEST_F(FoamLineScreenshotTest, MachinesStationsTrucksAndWorkerPlacedPlayedSavedAndFoundAgainDrawnAsThemselves)
{
    Walk({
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
         },
        "editor-foam-line.png", [this](ItemManager* items) {
            AnimatorStation* station = nullptr;
            for (const auto& entry : items->itemDictionary)
                if (auto* s = entry.item->GetComponent<AnimatorStation>())
                    station = s;
            ASSERT_NE(station, nullptr);
            const float played = station->animator->time();
            EXPECT_GT(played, 1.0f);
            EXPECT_TRUE(station->matress->activeSelf());
            Press(KeyCode::P);
            Run(1.0f);
            EXPECT_NEAR(station->animator->time(), played, 0.1f);
            EXPECT_TRUE(station->matress->activeSelf());
            Press(KeyCode::P);
            Run(0.5f);
            EXPECT_GT(station->animator->time(), played + 0.3f);
        });
}

} // namespace
