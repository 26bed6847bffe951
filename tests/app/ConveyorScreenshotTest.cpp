#include "tests/app/EquipmentWalkFixture.h"

namespace {

class ConveyorScreenshotTest : public EquipmentWalkTest {};

TEST_F(ConveyorScreenshotTest, FourConveyorsPlacedPlayedSavedAndFoundAgainDrawnAsThemselves)
{
    Walk({
             {"Category2", 5, Vector3(-14, 0, 0)},
             {"Category2", 32, Vector3(-6, 0, 0)},
             {"Category5", 33, Vector3(2, 0, 0)},
             {"Category0", 8, Vector3(12, 0, 0)},
         },
        "editor-conveyors.png");
}

} // namespace
