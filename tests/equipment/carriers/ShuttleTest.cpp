/*
 * Places one shuttle item and drives it through rebuilds and fixed-length frames, comparing
 * positions, picking, step numbers and caps with expected values. The fixture builds it with a
 * span of 10, so a test starts with the vehicle at rest at x = -5. A test then either looks at
 * that rest state, plays the animation for a counted number of frames, or builds again with
 * another span. The frame counts follow from the frame length and the travel speed together, so
 * changing either shifts the expected steps.
 */
#include "engine/physics/BoxCollider.h"
#include "equipment/carriers/CarrierItemModels.h"
#include "equipment/carriers/Item_Info_Shuttle.h"
#include "tests/equipment/carriers/CarrierFixture.h"

#include <limits>

namespace {

// The vehicle covers 1.25 in a frame of this length: 4 frames take it from -5 to 0, and 8 to 5.
// These values are exact in binary, which lets the tests compare positions with EXPECT_EQ.
constexpr float kFrame = 0.25f;

class ShuttleTest : public CarrierFixture {
protected:
    void SetUp() override
    {
        CarrierFixture::SetUp();
        shuttle = Place<Item_Info_Shuttle>(BuildShuttleModel);
        Build({10, 0, 0, 0});
    }
    void Build(std::vector<std::int32_t> parameters)
    {
        // The parameters go in first because the rebuild works from what the item holds at that
        // moment.
        Give(shuttle, std::move(parameters));
        shuttle->Rebuild(Editor(12.0f));
        Frame(kFrame);
    }
    // Looks the vehicle up at each call, so a test that builds again does not keep a transform
    // from the build before.
    Transform* Vehicle() { return shuttle->_shuttle->transform(); }

    Item_Info_Shuttle* shuttle = nullptr;
};

} // namespace

TEST_F(ShuttleTest, TheVehicleKeepsItsFrameRunsOnRailsAtPointEightAndCarriesItsBlockUpright)
{
    ASSERT_NE(shuttle->_shuttle.get(), nullptr);
    EXPECT_EQ(shuttle->_shuttle->name, "Shuttle");
    EXPECT_EQ(Vehicle()->parent(), shuttle->transform());
    EXPECT_EQ(Vehicle()->localPosition, Vector3(-5.0f, 0.0f, 0.0f));
    // The template's frame: its local z axis points up.
    EXPECT_NEAR(glm::length(Vehicle()->TransformDirection(Vector3(0.0f, 0.0f, 1.0f)) - Vector3(0.0f, 1.0f, 0.0f)), 0.0f, 1e-5f);
    const Transform* rail1 = Named(shuttle->gameObject(), "Rail1").at(0);
    const Transform* rail2 = Named(shuttle->gameObject(), "Rail2").at(0);
    EXPECT_EQ(rail1->localPosition, Vector3(0.0f, 0.0f, -0.8f));
    EXPECT_EQ(rail2->localPosition, Vector3(0.0f, 0.0f, 0.8f));
    // A span of 10 gives 13, and the span of 0 in the last test gives 3: the rail is 3 longer than
    // the travel.
    EXPECT_EQ(rail1->localScale, Vector3(13.0f, 0.2f, 0.2f));

    GameObject* block = shuttle->bloqueAnimations.get();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->transform()->parent(), Vehicle());
    EXPECT_FALSE(block->activeSelf());
    // Read in world space, because in the vehicle's turned frame height is not the y axis.
    EXPECT_NEAR(block->transform()->position().y, 1.4f, 1e-5f);
    EXPECT_EQ(block->transform()->localScale, Vector3(2.4f, 1.2f, 2.4f));
}

TEST_F(ShuttleTest, OnlyTheVehiclesOwnVolumeIsPicked)
{
    // With the root collider off, a ray that meets the vehicle's volume reports the vehicle and
    // not the item.
    EXPECT_FALSE(shuttle->GetComponent<BoxCollider>()->enabled());
    EXPECT_EQ(shuttle->GetComponent<BoxCollider>()->center, Vector3(-5.0f, 0.4f, 0.0f));
    EXPECT_EQ(PickedFromAbove(-5.0f, 0.0f), shuttle->_shuttle.get());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray(Vector3(-5.0f, 50.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f)), hit));
    EXPECT_NEAR(hit.point.y, 0.4f + 0.999f * 0.4f, 1e-5f); // the vehicle's volume, upright in the world
    shuttle->PlayAnimations(true);
    Frames(8, kFrame);
    // Eight frames moved the vehicle by 10, so its volume must be found at 5 and its old place
    // must be empty.
    EXPECT_EQ(PickedFromAbove(5.0f, 0.0f), shuttle->_shuttle.get());
    EXPECT_EQ(PickedFromAbove(-5.0f, 0.0f), nullptr);
}

TEST_F(ShuttleTest, TravelsTheSpanBothWaysWithWaitsAndStopsAtRest)
{
    shuttle->PlayAnimations(true);
    Frames(4, kFrame);
    EXPECT_EQ(Vehicle()->localPosition, Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(shuttle->bloqueAnimations->activeSelf());
    Frames(4, kFrame);
    EXPECT_EQ(shuttle->animationStep(), 2);
    EXPECT_EQ(Vehicle()->localPosition, Vector3(5.0f, 0.0f, 0.0f));
    // Ten frames for the wait at the far end, then eight for the drive back.
    Frames(10 + 8, kFrame);
    EXPECT_EQ(shuttle->animationStep(), 4);
    EXPECT_EQ(Vehicle()->localPosition, Vector3(-5.0f, 0.0f, 0.0f));
    Frames(10, kFrame);
    EXPECT_EQ(shuttle->animationStep(), 1);
    // Two frames into the second cycle the vehicle is at -2.5, so the stop has a real displacement
    // to undo.
    Frames(2, kFrame);
    shuttle->StopAnimations();
    EXPECT_EQ(shuttle->animationStep(), 0);
    EXPECT_EQ(Vehicle()->localPosition, Vector3(-5.0f, 0.0f, 0.0f));
    EXPECT_FALSE(shuttle->bloqueAnimations->activeSelf());
}

TEST_F(ShuttleTest, WithoutASpanTheVehicleStaysButTheStepsStillCycle)
{
    Build({0, 0, 0, 0});
    shuttle->PlayAnimations(true);
    // Each drive ends on its first frame; each wait takes 10.
    const int expected[] = {2, 2, 3, 4, 4, 1};
    // Counted from the start, so the loop runs the differences 1, 9, 1, 1, 9, 1. Step 1 ends in
    // frame 1, the wait of step 2 fills frames 2 to 11, step 3 ends in frame 12 and the wait of
    // step 4 fills 13 to 22.
    const int after[] = {1, 10, 11, 12, 21, 22};
    int done = 0;
    for (int i = 0; i < 6; ++i) {
        Frames(after[i] - done, kFrame);
        done = after[i];
        EXPECT_EQ(shuttle->animationStep(), expected[i]) << "after " << after[i] << " frames";
        EXPECT_EQ(Vehicle()->localPosition, Vector3(0.0f));
    }
}

TEST_F(ShuttleTest, ARebuildMidTravelReturnsToRestAndAHostileSpanIsCapped)
{
    shuttle->PlayAnimations(true);
    // Six frames bring the vehicle to 2.5, away from both ends, before the rebuild interrupts it.
    Frames(6, kFrame);
    Build({std::numeric_limits<std::int32_t>::max()});
    EXPECT_EQ(shuttle->animationStep(), 0);
    EXPECT_FALSE(shuttle->bPlay());
    EXPECT_EQ(shuttle->_displacement, 2000);
    // Half of the capped span of 2000, to the negative side, just as a span of 10 rests at -5.
    EXPECT_EQ(Vehicle()->localPosition, Vector3(-1000.0f, 0.0f, 0.0f));
    EXPECT_FALSE(shuttle->bloqueAnimations->activeSelf());
    Build({-5});
    EXPECT_EQ(shuttle->_displacement, 0);
    EXPECT_EQ(Named(shuttle->gameObject(), "Rail1").at(0)->localScale.x, 3.0f);
}
