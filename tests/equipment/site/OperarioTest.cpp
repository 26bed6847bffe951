/*
 * Runs an animated worker frame by frame and checks where it stands, which animation state plays
 * and how fast. Its parameters switch roaming on or off, PlayAnimations starts or pauses it, and
 * StopAnimations sends it home and freezes it. While roaming it alternates between resting and
 * running to one of five points around its home, and the tests follow this cycle by waiting for
 * its destination to appear and vanish. Home itself moves with the worker when it is played or
 * rebuilt at a new place.
 */
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/SceneContext.h"
#include "equipment/site/Item_Info_Operario.h"
#include "equipment/site/SiteModels.h"
#include "tests/equipment/common/EquipmentFixture.h"
#include "tests/equipment/conveyors/ConveyorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

constexpr float kFrame = 0.1f;
const Vector3 kPlace(4.0f, 0.0f, -2.0f);

class OperarioTest : public ConveyorFixture {
protected:
    void SetUp() override
    {
        ConveyorFixture::SetUp();
        worker = Place<Item_Info_Operario>(SiteModels::BuildOperario);
        auto generator = std::make_shared<std::mt19937>(20261227u);
        // The fixed seed makes the roaming repeat from run to run. The standard distribution
        // includes its upper bound, so hi - 1 keeps hi itself out of the range.
        worker->randomRange = [generator](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi - 1)(*generator); };
        worker->transform()->SetPosition(kPlace);
    }
    // The third parameter is the roaming switch.
    void Roaming(bool on) { Give(worker, {0, 0, on ? 1 : 0, 0}); }
    Animator* Player() const { return worker->operatorAnimator.get(); }
    Vector3 At() const { return worker->transform()->position(); }
    // Frames until the worker has a destination (or stops having one), at most a minute.
    bool RunUntilDestination(bool present)
    {
        // The state is tested before each frame, so no time passes if it already holds; 600 frames
        // of 0.1 s make the minute.
        for (int i = 0; i < 600; ++i) {
            if (worker->destination().has_value() == present)
                return true;
            Frame(kFrame);
        }
        return false;
    }

    Item_Info_Operario* worker = nullptr;
};

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

TEST_F(OperarioTest, WithoutRoamingItIdlesInPlaceAtSpeedOne)
{
    Roaming(false);
    EXPECT_EQ(Player()->speed, 0.0f);
    worker->PlayAnimations(true);
    EXPECT_EQ(Player()->speed, 1.0f);
    // Thirty seconds, long enough for a roaming worker to have set off.
    Frames(300, kFrame);
    EXPECT_EQ(At(), kPlace);
    EXPECT_EQ(Player()->currentState(), Item_Info_Operario::kIdleState);
    EXPECT_GT(Player()->time(), 0.0f);
    worker->PlayAnimations(false);
    EXPECT_EQ(Player()->speed, 0.0f);
}

TEST_F(OperarioTest, RoamingRunsToTheFourCornersAndHomeNeverTwiceRunningAndArrivesIdle)
{
    Roaming(true);
    ASSERT_TRUE(worker->roaming());
    // Index 0 is home and 1 to 4 are the corners, the last of them 1.5 m away along both x and z.
    const auto points = worker->roamingPoints();
    EXPECT_EQ(points[0], kPlace);
    EXPECT_EQ(points[4], kPlace + Vector3(1.5f, 0.0f, 1.5f));
    worker->PlayAnimations(true);

    std::vector<int> visits;
    for (int run = 0; run < 12; ++run) {
        ASSERT_TRUE(RunUntilDestination(true));
        const int index = worker->lastDestinationIndex();
        if (visits.empty())
            EXPECT_NE(index, 0) << "the first run never goes home";
        else
            EXPECT_NE(index, visits.back());
        visits.push_back(index);
        EXPECT_TRUE(worker->running());
        EXPECT_FLOAT_EQ(Player()->speed, Item_Info_Operario::_runningAnimSpeed);
        // It faces where it runs.
        const Vector3 toward = *worker->destination() - At();
        // Close to the target the direction is too short to compare reliably. The limit of 0.99
        // allows about 8 degrees of deviation.
        if (glm::length(toward) > 0.5f) {
            EXPECT_GT(glm::dot(glm::normalize(toward), worker->transform()->forward()), 0.99f);
        }
        // The run speed is set together with the destination, but the animator's state is read
        // only after one more frame; the same holds for "Idle" on arrival.
        Frame(kFrame);
        EXPECT_EQ(Player()->currentState(), Item_Info_Operario::kRunState);

        // Copied now because the destination is empty once the worker arrives.
        const Vector3 target = *worker->destination();
        ASSERT_TRUE(RunUntilDestination(false));
        EXPECT_LE(glm::length(target - At()), Item_Info_Operario::_epsilon);
        // A direction normalized at zero distance would turn the position into NaN.
        EXPECT_TRUE(Finite(At()));
        EXPECT_FALSE(worker->running());
        EXPECT_EQ(Player()->speed, 1.0f);
        Frame(kFrame);
        EXPECT_EQ(Player()->currentState(), Item_Info_Operario::kIdleState);
    }
    // Never repeating a point already forces two different ones; a third rules out mere shuttling
    // between a pair.
    EXPECT_GE(std::set<int>(visits.begin(), visits.end()).size(), 3u);

    // Stopped: home, "Idle" from its start, frozen.
    ASSERT_TRUE(RunUntilDestination(true));
    // One second into a run, so the stop has to bring the worker back from somewhere else.
    Frames(10, kFrame);
    worker->StopAnimations();
    EXPECT_EQ(At(), kPlace);
    EXPECT_EQ(Player()->currentState(), Item_Info_Operario::kIdleState);
    EXPECT_EQ(Player()->time(), 0.0f);
    EXPECT_EQ(Player()->speed, 0.0f);
}

TEST_F(OperarioTest, AWorkerMovedThenStoppedStaysWhereItWasPut)
{
    Roaming(true);
    // Moved at rest (nothing rebuilds it), then played and stopped before it roamed.
    const Vector3 moved(-3.0f, 0.0f, 7.0f);
    worker->transform()->SetPosition(moved);
    worker->PlayAnimations(true);
    // Playing takes the current place as home, so a move without a rebuild is not undone by the
    // stop.
    EXPECT_EQ(worker->home(), moved);
    Frames(20, kFrame);
    worker->StopAnimations();
    EXPECT_EQ(At(), moved);

    // Roamed, paused, dropped elsewhere (the drop rebuilds it), then stopped.
    worker->PlayAnimations(true);
    ASSERT_TRUE(RunUntilDestination(true));
    Frames(10, kFrame);
    worker->PlayAnimations(false);
    const Vector3 dropped(10.0f, 0.0f, 10.0f);
    worker->transform()->SetPosition(dropped);
    // The rebuild comes in the middle of a paused run. It has to adopt the new place as home, or
    // the stop would pull the worker back to the old one.
    Roaming(true);
    worker->StopAnimations();
    EXPECT_EQ(At(), dropped);
    EXPECT_EQ(worker->home(), dropped);
}

TEST_F(OperarioTest, ShortArraysReadAsNotRoamingAndTheLogosStayOutOfTheEditorsPrint)
{
    // With no third entry to read, the switch counts as off.
    Give(worker, {});
    EXPECT_FALSE(worker->roaming());
    worker->PlayAnimations(true);
    Frames(100, kFrame);
    EXPECT_EQ(At(), kPlace);

    FakeItemScene editor(ItemScene::Kind::EDITOR, 12, 4, Visibility::VISIBLE);
    worker->ModifyGeometryForPrint(editor.Context());
    ASSERT_EQ(editor.ignoreList.size(), 2u);
    EXPECT_EQ(editor.ignoreList[0].get(), worker->veskLogo1.get());
    EXPECT_EQ(editor.ignoreList[1].get(), worker->veskLogo2.get());
    EXPECT_EQ(worker->veskLogo1->transform()->childCount(), 0);

    FakeItemScene viewer(ItemScene::Kind::VIEWER, 12, 4, Visibility::VISIBLE);
    // The same call in a viewer scene must leave the ignore list alone, as only the editor's print
    // drops the logos.
    worker->ModifyGeometryForPrint(viewer.Context());
    EXPECT_TRUE(viewer.ignoreList.empty());
}
