/*
 * Feeds layout settings, parameters and remembered values to FollowRule and checks what it writes
 * back and what it returns for building. A parameter follows the layout while it still matches
 * what was remembered, and a value set apart from the layout stays. The rule changes the parameter
 * array and the memory in place, so one rebuild's result is the next one's input. Most cases run a
 * single step from a given memory; one test runs three real rebuilds in a row.
 */
#include "equipment/common/FollowRule.h"

#include "services/LayoutRecord.h"
#include "tests/equipment/common/EquipmentFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

class FollowRuleTest : public EquipmentTest {};

// One rebuild: the layout, the parameters before, the memories before, and
// what the rule leaves.
struct LengthCase {
    const char* what;
    float L;
    std::int32_t p;
    FollowMemory before;
    // The whole number left in the parameter array. It can differ from the working value below,
    // which keeps the fraction of the setting.
    std::int32_t written;
    float working;
};

} // namespace

TEST_F(FollowRuleTest, TheBlockLengthFollowsTheLayoutOnlyWhileItMatchedIt)
{
    // The memory starts with the parameter last written, then the layout length at that time. With
    // {10, 12} they differ, so 10 stays when the layout goes to 15; with {12, 12} and an unchanged
    // 12 it follows. Empty braces stand for a fresh item, where a parameter of 0 matches and takes
    // the layout.
    const LengthCase cases[] = {
        {"a new item takes the layout", 12, 0, {}, 12, 12},
        {"12 that matched 12 follows to 15", 15, 12, {12, 12, 0, 0}, 15, 15},
        {"10 set by the user stays", 15, 10, {10, 12, 0, 0}, 10, 10},
        {"a loaded value is kept at the first rebuild", 12, 10, {}, 10, 10},
        {"a loaded value equal to the layout is kept too", 12, 12, {}, 12, 12},
        {"a value the user changed since the last rebuild stays", 15, 14, {12, 12, 0, 0}, 14, 14},
        {"the parameter takes the whole part, the working value the setting", 12.7f, 0, {}, 12, 12.7f},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureKind* kind = MakeKind();
        std::vector<std::int32_t> p{c.p};
        FollowMemory memory = c.before;
        const float working = FollowRule::BlockLength(p, 0, c.L, memory, *kind);
        EXPECT_EQ(p[0], c.written);
        EXPECT_EQ(working, c.working);
        // The memory is renewed in every case, also when the parameter was kept, so the next
        // rebuild compares against this one.
        EXPECT_EQ(memory._oldParam, c.written);
        // Cut to a whole number like the parameter: a layout of 12.7 leaves 12 in both, and the
        // two still match next time.
        EXPECT_EQ(memory._oldBlockLength, static_cast<int>(c.L));
    }
}

TEST_F(FollowRuleTest, RebuildsWriteIntoTheArrayTheLayoutRecordHolds)
{
    // An item loaded with 12 while the layout is 12, then the layout goes to
    // 15 and back to 12; a second item set to 10 keeps it throughout.
    FixtureKind* following = MakeKind({12, 0, 4, 0});
    FixtureKind* kept = MakeKind({10, 0, 4, 0});
    Item record;
    // The record receives the item's own shared array, not a copy of the numbers, so what a
    // rebuild writes at index 0 must show up in the record.
    record.SetValues(ItemType::TRANSPORTADOR, "n", "", std::array<float, 3>{0, 0, 0}, std::array<float, 3>{0, 0, 0},
                     following->ItemParameters(),
                     following->ItemParameterNames());
    FakeItemScene editor(ItemScene::Kind::EDITOR, 12, 3, Visibility::VISIBLE);

    // The first round keeps the loaded 12 and remembers it beside the layout's 12. That match lets
    // the second round follow to 15 and the third back to 12. The other item remembers 10 beside
    // 12, then 10 beside 15, and so stays.
    for (float L : {12.0f, 15.0f, 12.0f}) {
        SCOPED_TRACE(L);
        editor.blockLength = L;
        following->Rebuild(editor.Context());
        kept->Rebuild(editor.Context());
        EXPECT_EQ(following->workingBlockLength, L);
        EXPECT_EQ((*record.ItemParameters())[0], static_cast<int>(L)); // the record sees what was written
        EXPECT_EQ((*kept->ItemParameters())[0], 10);
        EXPECT_EQ(kept->workingBlockLength, 10.0f);
    }
}

TEST_F(FollowRuleTest, TheLevelsFollowOnTheirOwnMemories)
{
    struct Case {
        const char* what;
        float L, R;
        std::int32_t p, q;
        FollowMemory before;
        std::int32_t writtenP, writtenQ;
        float workingL;
        int workingLevels;
    };
    // The memory holds two pairs, length first and levels second, and each value is judged by its
    // own pair. In {10, 12, 3, 3} the length pair differs and the levels pair agrees, so a layout
    // of 15 and 4 leaves 10 and 4.
    const Case cases[] = {
        {"a new item takes both", 12, 3, 0, 0, {}, 12, 3, 12, 3},
        {"both matched: both follow", 15, 4, 12, 3, {12, 12, 3, 3}, 15, 4, 15, 4},
        {"the length stays, the levels follow", 15, 4, 10, 3, {10, 12, 3, 3}, 10, 4, 10, 4},
        {"the levels stay, the length follows", 15, 4, 12, 2, {12, 12, 2, 3}, 15, 2, 15, 2},
        {"0 levels with a length stay 0 unless both memories are 0", 12, 3, 12, 0, {12, 12, 0, 3}, 12, 0, 12, 0},
        {"0 levels matching both fresh memories follow", 12, 3, 12, 0, {}, 12, 3, 12, 3},
        {"a loaded pair is kept at the first rebuild", 12, 3, 10, 2, {}, 10, 2, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureKind* kind = MakeKind();
        std::vector<std::int32_t> p{c.p, c.q};
        FollowMemory memory = c.before;
        const FollowRule::Working w = FollowRule::BlockLengthAndLevels(p, 0, 1, c.L, c.R, memory, *kind);
        EXPECT_EQ(p[0], c.writtenP);
        EXPECT_EQ(p[1], c.writtenQ);
        EXPECT_EQ(w.blockLength, c.workingL);
        EXPECT_EQ(w.levels, c.workingLevels);
        EXPECT_EQ(memory._oldParam, c.writtenP);
        EXPECT_EQ(memory._oldBlockLevel, c.writtenQ);
        EXPECT_EQ(memory._oldBlockLength, static_cast<int>(c.L));
        EXPECT_EQ(memory._generalBlockLevel, static_cast<int>(c.R));
    }
}

TEST_F(FollowRuleTest, ALayoutBlockLengthBeyondTheSettingsIsBuiltAtTheCap)
{
    struct Case {
        float L;
        std::int32_t written;
        float working;
        bool logged;
    };
    // The parameter takes the layout value uncapped, as far as an integer can hold it, while the
    // working value is held between 0 and 200. So 5000 is written as 5000 but built as 200.
    // Exactly 200 is within the range and logs nothing.
    const Case cases[] = {
        {200.0f, 200, 200.0f, false},
        {5000.0f, 5000, 200.0f, true},
        {1e12f, 2147483647, 200.0f, true}, // saturated, never undefined
        {-3.0f, -3, 0.0f, true},
        {std::nanf(""), 0, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.L);
        FixtureKind* kind = MakeKind();
        // A new capture for each case: fixture items share one identifier, so a message from an
        // earlier case would otherwise count for this one.
        LogCapture log;
        // A parameter of 0 with a fresh memory makes the rule follow the layout, so the extreme
        // setting does reach the conversion and the cap.
        std::vector<std::int32_t> p{0};
        FollowMemory memory;
        const float working = FollowRule::BlockLength(p, 0, c.L, memory, *kind);
        EXPECT_EQ(p[0], c.written);
        EXPECT_EQ(working, c.working);
        EXPECT_EQ(log.Contains(kind->ItemGUID()), c.logged);
    }
}
