/*
 * Drives the shared tooltip from hover sources: entering a control puts its label's text into the
 * tooltip, while leaving, disabling or destroying the focused control hides it again. The hover
 * tests place controls with Source, move the pointer and then run a frame, because a pointer move
 * takes effect in the next frame. The tooltip and the pointer are shared by the sources of a test,
 * so the order of moves and frames matters.
 */
#include "tests/services/tooltip/TooltipFixture.h"

#include "engine/scene/Destroy.h"

namespace {

const Vector2 kOver{250.0f, 220.0f};  // on the control at (200, 200), 200 x 48
const Vector2 kAway{900.0f, 700.0f};

TEST_F(TooltipTest, SourceTakesTheHubsTooltip)
{
    TooltipItem* item = Source("Opens the layout");
    EXPECT_EQ(item->cachedTooltipManager.get(), tooltip);
}

TEST_F(TooltipTest, HoverShowsTheLabelsTextAndLeavingHidesIt)
{
    TooltipItem* item = Source("Opens the layout");
    // One frame with the pointer off the control makes the following Hover a real entry.
    PointAt(kAway);
    Step();
    Hover(kOver);
    EXPECT_TRUE(item->isFocused);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(tooltip->textTooltip->text(), "Opens the layout");
    ASSERT_TRUE(WaitVisible());

    PointAt(kAway);
    Step();
    EXPECT_FALSE(item->isFocused);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(tooltip->alpha(), 0.0f);
    EXPECT_EQ(tooltip->textTooltip->text(), "");
}

TEST_F(TooltipTest, LeavingBeforeTheDelayLeavesTheTooltipInvisible)
{
    tooltip->waitTimerToShow = 0.5f;
    Source("Opens the layout");
    Hover(kOver);
    // 0.2 s is four frames of 0.05 s, well short of the 0.5 s delay, so the pointer leaves while
    // the wait is still running.
    RunFor(0.2f);
    PointAt(kAway);
    Step();
    EXPECT_FALSE(Shown());
    // Forty more frames pass the delay several times over; a wait that survived the exit would
    // have made the tooltip visible by now.
    RunFor(2.0f);
    EXPECT_EQ(tooltip->alpha(), 0.0f);
    EXPECT_FALSE(Shown());
}

TEST_F(TooltipTest, EmptyLabelShowsNothingAndTheExitHidesTheObjectAgain)
{
    TooltipItem* item = Source("");
    Hover(kOver);
    // The object is switched on even for an empty text; it is the alpha that stays at 0.
    EXPECT_TRUE(Shown());
    RunFor(2.0f);
    EXPECT_EQ(tooltip->alpha(), 0.0f);
    PointAt(kAway);
    Step();
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(item->isFocused);
}

TEST_F(TooltipTest, SourceSwitchedOffOrDestroyedWhileShownHidesTheTooltip)
{
    struct Case {
        const char* name;
        void (*remove)(TooltipItem*);
    };
    const Case cases[] = {
        {"behaviour disabled", [](TooltipItem* item) { item->SetEnabled(false); }},
        {"object deactivated", [](TooltipItem* item) { item->gameObject()->SetActive(false); }},
        {"object destroyed", [](TooltipItem* item) { Destroy(item->gameObject()); }},
    };
    // The cases share one tooltip, so each starts with the pointer away and a frame run, and then
    // builds its own source.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointAt(kAway);
        Step();
        TooltipItem* item = Source("Deletes the item");
        Step();
        Hover(kOver);
        ASSERT_TRUE(WaitVisible());
        c.remove(item);
        Step();
        EXPECT_FALSE(Shown());
        EXPECT_EQ(tooltip->alpha(), 0.0f);
        // Nothing of the old source reaches the tooltip later.
        RunFor(2.0f);
        EXPECT_FALSE(Shown());
        // After the destroyed case the item must not be touched again. The other two sources still
        // exist and would stay at the very spot where the next case puts its control.
        if (item && std::string(c.name) != "object destroyed")
            Destroy(item->gameObject());
        Step();
    }
}

TEST_F(TooltipTest, DisablingASourceThatIsNotFocusedLeavesAnotherSourcesTooltip)
{
    // This control spans x 600 to 800, so the pointer at x 250 never focuses it.
    TooltipItem* other = Source("Other control", 600.0f, 200.0f);
    Source("Opens the layout");
    Hover(kOver);
    ASSERT_TRUE(WaitVisible());
    other->SetEnabled(false);
    Step();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(tooltip->alpha(), 1.0f);
}

TEST_F(TooltipTest, MovingFromOneSourceToTheNextShowsTheNextText)
{
    Source("First control");
    // The first control spans x 200 to 400 and this one 400 to 600, so one move from 250 to 450
    // changes sources without a frame over empty space.
    Source("Second control", 400.0f, 200.0f); // right next to the first
    Hover(kOver);
    ASSERT_TRUE(WaitVisible());
    Hover(Vector2(450.0f, 220.0f));
    EXPECT_TRUE(Shown());
    EXPECT_EQ(tooltip->textTooltip->text(), "Second control");
    EXPECT_EQ(tooltip->alpha(), 0.0f) << "the new text waits for the delay again";
    ASSERT_TRUE(WaitVisible());
    EXPECT_NEAR(FrameSize().x, NaturalWidth("Second control") + kMargins.x, 0.01f);
}

TEST_F(TooltipTest, WithoutAHubASourceDoesNothing)
{
    // Cleared before the source is created, so the source finds no hub. The fixture's tooltip
    // object still exists and can be asked whether it was shown.
    Managers::ResetStatics();
    TooltipItem* item = Source("Opens the layout");
    EXPECT_FALSE(item->cachedTooltipManager);
    Hover(kOver);
    PointAt(kAway);
    Step();
    EXPECT_FALSE(Shown());
}

} // namespace
