#include "tests/app/EquipmentWalkFixture.h"

#include "engine/physics/BoxCollider.h"

namespace {

class ConveyorScreenshotTest : public EquipmentWalkTest {};

// The four conveyors; the first made 16 m long in the edit panel.
TEST_F(ConveyorScreenshotTest, FourConveyorsPlacedLengthenedPlayedSavedAndFoundAgainDrawnAsThemselves)
{
    Walk(Plan{
        {
            {"Category2", 5, Vector3(-14, 0, 0)},
            {"Category2", 32, Vector3(-6, 0, 0)},
            {"Category5", 33, Vector3(2, 0, 0)},
            {"Category0", 8, Vector3(12, 0, 0)},
        },
        "editor-conveyors.png",
        {{0, TypeParameter(0, "16"),
            [](GameObject* item, const Bounds& before) {
                // Ten metres before, sixteen now: six more tiles along z.
                EXPECT_NEAR(DrawnBounds(item).size().z, before.size().z + 6.0f, 0.01f);
                EXPECT_NEAR(DrawnBounds(item).size().z, 16.0f, 0.1f);
                EXPECT_NEAR(item->GetComponent<BoxCollider>()->size.z, 16.0f * 0.999f, 1e-3f);
            }}},
    });
}

} // namespace
