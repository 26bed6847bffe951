/*
 * Drives a crusher whose entering and leaving blocks trade length while it plays, and a tank that
 * turns its diameter and height into one scale. The crusher test is one long run in which each
 * check starts from the state the last one left, so its order matters. The tank test gives the
 * same tank one parameter pair after another and compares the scale each time.
 */
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/foamline/FoamMachineModels.h"
#include "equipment/foamline/Item_Info_FoamCrusher.h"
#include "equipment/foamline/Item_Info_Tanque.h"
#include "tests/equipment/foamline/FoamLineFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

constexpr float kFrame = 0.1f;

// The length is the local x scale; the entering block's y scale must stay at 1.2, so that its
// length changes and its height does not.
void ExpectLengths(const Item_Info_FoamCrusher* c, float enter, float exit)
{
    EXPECT_NEAR(c->blockEnter->transform()->localScale.x, enter, 1e-4f);
    EXPECT_NEAR(c->blockExit->transform()->localScale.x, exit, 1e-4f);
    EXPECT_FLOAT_EQ(c->blockEnter->transform()->localScale.y, 1.2f);
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

TEST_F(FoamLineFixture, TheCrushersBlocksExchangeTheirLengthsOverNineSecondsAndBack)
{
    auto* crusher = Place<Item_Info_FoamCrusher>(FoamMachineModels::BuildFoamCrusher);
    EXPECT_FALSE(crusher->blockEnter->activeSelf() || crusher->blockMiddle->activeSelf() || crusher->blockExit->activeSelf());
    crusher->PlayAnimations(true);
    Frame(kFrame); // step 1
    EXPECT_TRUE(crusher->blockEnter->activeSelf() && crusher->blockMiddle->activeSelf() && crusher->blockExit->activeSelf());
    EXPECT_EQ(crusher->animationStep(), 2);
    // 4.5 s in, then to the end of the step: never a negative length on the way.
    auto exchange = [&](int next, float enter, float exit) {
        // 45 frames are 4.5 s of the 9 s step, in which 3 m change hands: 3 - 1.5 and 0.3 + 1.5 on
        // the way out, 0 + 1.5 and 3.3 - 1.5 on the way back, so both directions give 1.5 and 1.8
        // here.
        Frames(45, kFrame);
        ExpectLengths(crusher, 1.5f, 1.8f); // halfway either way
        for (int i = 0; i < 50 && crusher->animationStep() != next; ++i) {
            Frame(kFrame);
            EXPECT_GE(crusher->blockEnter->transform()->localScale.x, 0.0f);
            EXPECT_GE(crusher->blockExit->transform()->localScale.x, 0.0f);
        }
        ASSERT_EQ(crusher->animationStep(), next);
        ExpectLengths(crusher, enter, exit);
    };
    exchange(3, 0.0f, 3.3f);
    for (int i = 0; i < 40 && crusher->animationStep() != 4; ++i)
        Frame(kFrame);
    ASSERT_EQ(crusher->animationStep(), 4);
    exchange(5, 3.0f, 0.3f);
    for (int i = 0; i < 40 && crusher->animationStep() == 5; ++i)
        Frame(kFrame);
    EXPECT_EQ(crusher->animationStep(), 2); // not back to 1

    // A rebuild only stops it; a stop hides the blocks.
    crusher->ApplyParameters();
    EXPECT_FALSE(crusher->bPlay());
    EXPECT_TRUE(crusher->blockEnter->activeSelf());
    crusher->StopAnimations();
    EXPECT_FALSE(crusher->blockEnter->activeSelf() || crusher->blockExit->activeSelf());

    crusher->ModifyGeometryForPrint();
    EXPECT_TRUE(crusher->transform()->GetChild(4)->gameObject()->activeSelf());
    crusher->ResetGeometryToNormal();
    EXPECT_FALSE(crusher->transform()->GetChild(4)->gameObject()->activeSelf());
}

TEST_F(FoamLineFixture, TheTankScalesAsAWholeKeepsItsTurnAndNeverMirrors)
{
    auto* tank = Place<Item_Info_Tanque>(FoamMachineModels::BuildTanque);
    const Quaternion turn = Math::Euler(0.0f, 30.0f, 0.0f);
    // Set once, before the first build: the rebuilds may change the scale but not this turn, even
    // when the scale is zero.
    tank->transform()->SetRotation(turn);
    struct Case {
        std::int32_t diameter, height;
        Vector3 scale;
    };
    LogCapture capture;
    // Diameter 6 and height 8 are scale 1, so the scale is d / 6 across and h / 8 upward: 12 and 4
    // give 2 and 0.5. A height of -5 is built as 0, not as -0.625, which would mirror the tank,
    // and INT_MAX is capped at 2000.
    for (const Case& c : {Case{6, 8, Vector3(1.0f)}, Case{3, 4, Vector3(0.5f)}, Case{12, 4, Vector3(2.0f, 0.5f, 2.0f)},
                          Case{0, -5, Vector3(0.0f)}, Case{INT_MAX, 8, Vector3(2000.0f / 6.0f, 1.0f, 2000.0f / 6.0f)}}) {
        SCOPED_TRACE(c.diameter);
        Give(tank, {c.diameter, c.height, 0, 0});
        const Vector3 s = tank->transform()->localScale;
        EXPECT_NEAR(glm::length(s - c.scale), 0.0f, 1e-4f);
        EXPECT_TRUE(Finite(s));
        EXPECT_GE(std::min({s.x, s.y, s.z}), 0.0f);
        EXPECT_NEAR(Math::Angle(tank->transform()->rotation(), turn), 0.0f, 1e-3f);
        // The parameter stays as given even where the scale was capped.
        EXPECT_EQ((*tank->ItemParameters())[0], c.diameter);
    }
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "height"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "diameter"));

    Transform* substitute = tank->transform()->GetChild(0)->GetChild(0);
    EXPECT_FALSE(substitute->gameObject()->activeSelf());
    tank->ModifyGeometryForPrint();
    EXPECT_TRUE(substitute->gameObject()->activeSelf());
    tank->ResetGeometryToNormal();
    EXPECT_FALSE(substitute->gameObject()->activeSelf());
}
