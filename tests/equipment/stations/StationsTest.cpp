/*
 * Runs the six station kinds in kStations through the same play, pause, stop, copy and print
 * checks, using only their common base AnimatorStation. SetUp places the station, Frames moves
 * engine time on in steps of kFrame, and the animator's time tells whether the state advanced,
 * held or went back to zero. A last test, outside the parameterised suite, covers the parts that
 * only the tape edge station hides for printing.
 */
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "equipment/stations/Item_Info_CVGiratorio.h"
#include "equipment/stations/Item_Info_Model1.h"
#include "equipment/stations/Item_Info_Model2.h"
#include "equipment/stations/Item_Info_PopUp.h"
#include "equipment/stations/Item_Info_TapeEdge.h"
#include "equipment/stations/Item_Info_TurningTable.h"
#include "equipment/stations/StationModels.h"
#include "tests/equipment/conveyors/ConveyorFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct StationCase {
    const char* kind;
    GameObject* (*build)(Transform*);
    // Must equal the station's stateName() and exist in its animator; it differs from kind in all
    // rows but the first.
    std::string state;
};

const StationCase kStations[] = {
    {"CVGiratorio", StationModels::BuildCVGiratorio, "CVGiratorio"},
    {"TurningTable", StationModels::BuildTurningTable, "TurningTable_Anim"},
    {"TapeEdge", StationModels::BuildTapeEdge, "TapeEdge_Anim"},
    {"Model1", StationModels::BuildModel1, "Model1_Anim"},
    {"Model2", StationModels::BuildModel2, "Model2_Anim"},
    {"PopUp", StationModels::BuildPopUp, "Popup_Anim"},
};

constexpr float kFrame = 0.1f;

class StationsTest : public ConveyorFixture, public ::testing::WithParamInterface<StationCase> {
protected:
    void SetUp() override
    {
        ConveyorFixture::SetUp();
        // Place is asked for the base type, so one test body serves all six kinds.
        station = Place<AnimatorStation>(GetParam().build);
    }
    Animator* Player() const { return station->animator.get(); }
    bool MattressShown() const { return station->matress->activeSelf(); }

    AnimatorStation* station = nullptr;
};

} // namespace

TEST_P(StationsTest, PlaysItsStatePausesInPlaceResumesAndStopsAtItsStart)
{
    ASSERT_NE(Player(), nullptr);
    ASSERT_NE(station->matress.get(), nullptr);
    EXPECT_EQ(station->stateName(), GetParam().state);
    EXPECT_TRUE(Player()->HasState(GetParam().state));
    EXPECT_FALSE(MattressShown());
    EXPECT_FALSE(station->printRepresentation->activeSelf());

    // Twelve frames of 0.1 s make about 1.2 s. The check for more than 1.0 leaves room for a late
    // first frame, and is large enough to tell a later resume from a restart.
    station->PlayAnimations(true);
    Frames(12, kFrame);
    EXPECT_EQ(Player()->currentState(), GetParam().state);
    EXPECT_TRUE(Player()->isActiveAndEnabled());
    EXPECT_TRUE(MattressShown());
    const float played = Player()->time();
    EXPECT_GT(played, 1.0f);

    station->PlayAnimations(false);
    // Ten frames would add 1.0 s if the pause did not hold, far beyond the tolerance of one frame
    // plus rounding.
    Frames(10, kFrame);
    EXPECT_FALSE(Player()->enabled());
    EXPECT_NEAR(Player()->time(), played, 0.11f); // at most the frame it was paused on
    // Read again as the new base, because the pause may have let one more frame through.
    const float paused = Player()->time();
    EXPECT_TRUE(MattressShown());

    station->PlayAnimations(true);
    Frames(3, kFrame);
    EXPECT_NEAR(Player()->time(), paused + 0.3f, 0.11f); // goes on, no restart

    // An edit while playing keeps it playing.
    Give(station, {0, 0, 0, 0});
    EXPECT_TRUE(station->bPlay());
    Frames(2, kFrame);
    // Three frames before the edit and two after it make 0.5 s since the pause; a restart caused
    // by the edit would leave only about 0.2 s.
    EXPECT_NEAR(Player()->time(), paused + 0.5f, 0.11f);

    // Unlike the pause above, a stop rewinds to 0 and hides the mattress, with no frame needed in
    // between.
    station->StopAnimations();
    EXPECT_EQ(Player()->time(), 0.0f);
    EXPECT_FALSE(Player()->enabled());
    EXPECT_FALSE(MattressShown());
    Frames(3, kFrame);
    EXPECT_EQ(Player()->time(), 0.0f);
}

TEST_P(StationsTest, AGhostMadeWhileInactiveAndADuplicateKeepTheStateOnTheirOwnParts)
{
    station->PlayAnimations(true);
    Frames(15, kFrame);
    const float played = Player()->time();

    // The item manager holds the item inactive while its ghost is placed.
    GameObject* item = station->gameObject();
    // Done before the copy is made, so the ghost starts inactive too and has to be switched on by
    // itself.
    item->SetActive(false);
    GameObject* ghost = Instantiate(item);
    ghost->SetActive(true);
    auto* copy = ghost->GetComponent<AnimatorStation>();
    // Only the ghost is active for these five frames; the original must stand still and then go on
    // from the same time.
    Frames(5, kFrame);
    item->SetActive(true);
    EXPECT_NEAR(Player()->time(), played, 1e-5f);
    Frame(kFrame);
    EXPECT_NEAR(Player()->time(), played + kFrame, 1e-4f);

    // The copy points at its own parts and goes on from where the original stood.
    ASSERT_TRUE(copy->animator && copy->matress && copy->printRepresentation);
    EXPECT_EQ(copy->animator->gameObject(), ghost);
    EXPECT_EQ(copy->matress->transform()->root(), ghost->transform());
    EXPECT_EQ(copy->printRepresentation->transform()->root(), ghost->transform());
    // The ghost ran the five frames alone and the one shared frame, so it is 0.6 s past the copied
    // time, while the original is only 0.1 s past it.
    EXPECT_NEAR(copy->animator->time(), played + 6 * kFrame, 1e-3f);
    copy->StopAnimations();
    EXPECT_FALSE(copy->matress->activeSelf());
    EXPECT_TRUE(MattressShown()); // the original's mattress untouched
}

TEST_P(StationsTest, ThePrintSubstituteShowsOnlyForThePrint)
{
    station->ModifyGeometryForPrint();
    EXPECT_TRUE(station->printRepresentation->activeSelf());
    station->ResetGeometryToNormal();
    EXPECT_FALSE(station->printRepresentation->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Stations, StationsTest, ::testing::ValuesIn(kStations),
    [](const ::testing::TestParamInfo<StationCase>& info) { return std::string(info.param.kind); });

TEST_F(ConveyorFixture, TheTapeEdgeStationHidesItsWorkerArmAndTableForThePrint)
{
    auto* station = Place<Item_Info_TapeEdge>(StationModels::BuildTapeEdge);
    // Collected as plain pointers once, so the same three objects are checked hidden and then
    // shown again. The null check comes first because the loops dereference them.
    GameObject* parts[] = {station->worker.get(), station->robotArm.get(), station->table.get()};
    for (GameObject* p : parts)
        ASSERT_NE(p, nullptr);
    station->ModifyGeometryForPrint();
    for (GameObject* p : parts)
        EXPECT_FALSE(p->activeSelf()) << p->name;
    EXPECT_TRUE(station->printRepresentation->activeSelf());
    station->ResetGeometryToNormal();
    for (GameObject* p : parts)
        EXPECT_TRUE(p->activeSelf()) << p->name;
    EXPECT_FALSE(station->printRepresentation->activeSelf());
}
