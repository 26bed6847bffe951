/*
 * Tests the tooltip itself by calling it directly, without hover sources. Activating it sets the
 * text and switches the object on at alpha 0; after a delay the frame is fitted to the measured
 * text and turns visible, and a text taller than the frame scrolls. Deactivating puts the prepared
 * sizes back, which the next text relies on. Expected sizes come from the fixture's separate
 * measurement plus the margins. Timed checks stop two frames before a deadline and resume two
 * frames after it, so they don't depend on the exact frame in which a wait ends.
 */
#include "tests/services/tooltip/TooltipFixture.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "services/tooltip/TooltipCanvas.h"

#include <string>

namespace {

const std::string kShort = "Save the layout";
// One paragraph wider than the tooltip: wraps to a few lines.
const std::string kWide =
    "Places the selected equipment on the hall floor and keeps it aligned to the grid while it is moved.";

// Many short lines: taller than the tooltip.
std::string TallText()
{
    std::string text;
    // The last line gets no line break, so the text is exactly 30 lines high with no empty one at
    // the end.
    for (int i = 1; i <= 30; ++i)
        text += "Line " + std::to_string(i) + (i < 30 ? "\n" : "");
    return text;
}

TEST_F(TooltipTest, PreparedHiddenWithTheFrameAsMaximumAndTheMaskAsMargins)
{
    EXPECT_FALSE(Shown());
    EXPECT_EQ(tooltip->alpha(), 0.0f);
    EXPECT_EQ(managers->tooltip.get(), tooltip);
    EXPECT_EQ(tooltip->tooltipMaxSize, kMax);
    // The two offsets add up to the margins used below: 16 + 16 = 32 across and 8 + 8 = 16 down,
    // which leaves 448 x 224 of the 480 x 240 frame for text.
    EXPECT_EQ(tooltip->maskOffsetMin, Vector2(16.0f, 8.0f));
    EXPECT_EQ(tooltip->maskOffsetMax, Vector2(16.0f, 8.0f));
    EXPECT_EQ(tooltip->tooltipTextInitialPosition, Vector2(0.0f));
    EXPECT_EQ(tooltip->upDirection, Vector2(0.0f, 1.0f));
    // 18 on a screen 1440 pixels high.
    EXPECT_FLOAT_EQ(tooltip->textTooltip->fontSize, 13.5f);
    // The measuring copy needs the same size as the visible text, 18 * 1080 / 1440 = 13.5, or its
    // measurements would not fit what is drawn.
    EXPECT_FLOAT_EQ(tooltip->textResizable->fontSize, 13.5f);
    ASSERT_TRUE(tooltip->canvasGroupReference);
    EXPECT_EQ(tooltip->canvasGroupReference->alpha, 0.0f);
    for (Graphic* graphic : tooltip->gameObject()->GetComponentsInChildren<Graphic>(true)) {
        EXPECT_EQ(graphic->drawnColor().w, 0.0f);
        EXPECT_FALSE(graphic->raycastTarget) << "the tooltip must not take the pointer from its source";
    }
}

TEST_F(TooltipTest, CanvasWithoutTooltipWarnsAndPreparesNothing)
{
    GameObject* go = GameObject::Create("Other");
    // The component is added while the object is inactive, so the canvas is switched on below with
    // no tooltip assigned.
    go->SetActive(false);
    go->AddComponent<TooltipCanvas>();
    go->SetActive(true);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "WindowCanvas no asignado tooltipManagerReference"));
}

TEST_F(TooltipTest, SitsBetweenTheWaitingPanelAndThePopups)
{
    Canvas* canvas = tooltip->canvasReference.get();
    ASSERT_NE(canvas, nullptr);
    EXPECT_GT(canvas->sortingOrder, 900);
    EXPECT_LT(canvas->sortingOrder, 950);
}

TEST_F(TooltipTest, ShowsTheTextOnlyAfterTheDelay)
{
    tooltip->waitTimerToShow = 0.5f;
    tooltip->ActivateTooltip(kShort);
    const float start = Time::time();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(tooltip->textTooltip->text(), kShort);
    // With a delay of 0.5 s the loop runs to about 0.4 s, checking after each frame that nothing
    // shows. The four frames after it carry the time to about 0.6 s, past the delay.
    while (Time::time() - start < 0.5f - 2 * kStep) {
        Step();
        ASSERT_EQ(tooltip->alpha(), 0.0f) << "at " << Time::time() - start << " s";
    }
    RunFor(4 * kStep);
    EXPECT_EQ(tooltip->alpha(), 1.0f);
    EXPECT_EQ(tooltip->canvasGroupReference->alpha, 1.0f);
    EXPECT_EQ(tooltip->textTooltip->drawnColor().w, 1.0f);
    EXPECT_FALSE(tooltip->textResizable->gameObject()->activeSelf()) << "the measuring copy is hidden once measured";
}

TEST_F(TooltipTest, ShortTextShrinksTheFrameToTheTextAndDoesNotScroll)
{
    tooltip->ActivateTooltip(kShort);
    ASSERT_TRUE(WaitVisible());
    const Vector2 text(NaturalWidth(kShort), WrappedHeight(kShort, kInner.x));
    // The sample must fit on one line of 448, otherwise the frame would have no reason to shrink.
    ASSERT_LT(text.x, kInner.x);
    EXPECT_NEAR(FrameSize().x, text.x + kMargins.x, 0.01f);
    EXPECT_NEAR(FrameSize().y, text.y + kMargins.y, 0.01f);
    EXPECT_EQ(tooltip->prompterDisplacement, 0.0f);
    RunFor(5.0f);
    EXPECT_EQ(TextY(), 0.0f);
    // Shrunk to its natural width, the text still takes one line.
    EXPECT_NEAR(tooltip->rectTextTooltip->rect().height, text.y, 0.01f);
}

TEST_F(TooltipTest, WideTextKeepsTheMaximumWidthAndWraps)
{
    tooltip->ActivateTooltip(kWide);
    ASSERT_TRUE(WaitVisible());
    const float wrapped = WrappedHeight(kWide, kInner.x);
    ASSERT_GT(NaturalWidth(kWide), kInner.x);
    // The single word gives the height of one line, so more than 1.5 times that means at least two
    // lines.
    ASSERT_GT(wrapped, WrappedHeight("Places", kInner.x) * 1.5f) << "the sample must wrap";
    // It must also stay below 224, so that the text wraps without overflowing and needs no scroll.
    ASSERT_LT(wrapped, kInner.y);
    EXPECT_EQ(FrameSize().x, kMax.x);
    EXPECT_NEAR(FrameSize().y, wrapped + kMargins.y, 0.01f);
    EXPECT_EQ(tooltip->prompterDisplacement, 0.0f);
}

TEST_F(TooltipTest, WrapsAtTheFullWidthAfterANarrowTooltip)
{
    // The frame shrank for the short text; the next text is measured at the
    // prepared width again, not at the width last laid out.
    tooltip->ActivateTooltip(kShort);
    ASSERT_TRUE(WaitVisible());
    tooltip->DeactivateTooltip();
    Step(3);
    tooltip->ActivateTooltip(kWide);
    ASSERT_TRUE(WaitVisible());
    EXPECT_EQ(FrameSize().x, kMax.x);
    EXPECT_NEAR(FrameSize().y, WrappedHeight(kWide, kInner.x) + kMargins.y, 0.01f);
}

TEST_F(TooltipTest, TallTextScrollsByTheOverflowPausesJumpsBackAndScrollsAgain)
{
    const std::string tall = TallText();
    tooltip->waitTimerToShow = 0.25f;
    tooltip->waitTimerToDisplaceTeleprompter = 1.0f;
    // The pause at the end is made long so that the text can be seen resting there for 598 frames
    // before it jumps back.
    tooltip->waitTimerToResetTeleprompter = 30.0f;
    // 20 units per second in frames of 0.05 s make one unit per frame.
    tooltip->speedMovementText = 20.0f;
    tooltip->ActivateTooltip(tall);
    ASSERT_TRUE(WaitVisible());

    // The scroll distance is the part of the wrapped text that does not fit into the 224 units
    // inside the frame.
    const float overflow = WrappedHeight(tall, kInner.x) - kInner.y;
    ASSERT_GT(overflow, 100.0f);
    // Short lines: as narrow as the text, as high as the frame may be.
    EXPECT_NEAR(FrameSize().x, NaturalWidth(tall) + kMargins.x, 0.01f);
    EXPECT_EQ(FrameSize().y, kMax.y);
    EXPECT_NEAR(tooltip->prompterDisplacement, overflow, 0.01f);
    const float end = tooltip->prompterDisplacement;

    // The pause before the scroll.
    RunFor(1.0f - 2 * kStep);
    EXPECT_EQ(TextY(), 0.0f);
    // From two frames before the end of the one-second pause to two frames after it, so the scroll
    // has begun.
    RunFor(4 * kStep);
    const float y0 = TextY();
    EXPECT_GT(y0, 0.0f);
    Step();
    EXPECT_NEAR(TextY() - y0, 20.0f * kStep, 1e-3f) << "speed times frame time per frame";

    // Up to exactly the overflow, then the pause at the end.
    for (int i = 0; i < 1000 && TextY() < end; ++i) {
        const float before = TextY();
        Step();
        ASSERT_GT(TextY(), before) << "the text rises every frame until the end";
    }
    // The last step is cut to the remaining distance: the text stops at the overflow itself and
    // not up to one unit beyond it.
    EXPECT_FLOAT_EQ(TextY(), end);
    RunFor(30.0f - 2 * kStep);
    EXPECT_FLOAT_EQ(TextY(), end);

    // Back to the start, the pause again, and a new scroll.
    for (int i = 0; i < 4 && TextY() != 0.0f; ++i)
        Step();
    EXPECT_EQ(TextY(), 0.0f);
    RunFor(1.0f - 2 * kStep);
    EXPECT_EQ(TextY(), 0.0f);
    RunFor(4 * kStep);
    EXPECT_GT(TextY(), 0.0f);
    // Four frames move the text by at most 4 units, so a larger value would mean that the new
    // scroll had not started from zero.
    EXPECT_LE(TextY(), 20.0f * 4 * kStep + 1e-3f);
}

TEST_F(TooltipTest, HidingPutsThePreparedSizesBackAndStopsTheScroll)
{
    tooltip->waitTimerToShow = 0.25f;
    tooltip->waitTimerToDisplaceTeleprompter = 1.0f;
    tooltip->ActivateTooltip(TallText());
    ASSERT_TRUE(WaitVisible());
    // Two seconds outlast the one-second pause, so the tooltip is hidden in the middle of a
    // scroll.
    RunFor(2.0f);
    ASSERT_GT(TextY(), 0.0f);

    tooltip->DeactivateTooltip();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(tooltip->alpha(), 0.0f);
    EXPECT_EQ(TextY(), 0.0f);
    EXPECT_EQ(FrameSize(), kMax);
    EXPECT_EQ(tooltip->textTooltip->text(), "");
    EXPECT_EQ(tooltip->textResizable->text(), "");
    // The measuring copy is hidden once it has measured, so hiding the tooltip must switch it on
    // again for the next text.
    EXPECT_TRUE(tooltip->textResizable->gameObject()->activeSelf());

    // A short text afterwards starts from the prepared state: no scroll.
    tooltip->ActivateTooltip(kShort);
    ASSERT_TRUE(WaitVisible());
    EXPECT_EQ(tooltip->prompterDisplacement, 0.0f);
    EXPECT_NEAR(FrameSize().x, NaturalWidth(kShort) + kMargins.x, 0.01f);
    RunFor(5.0f);
    EXPECT_EQ(TextY(), 0.0f);
}

TEST_F(TooltipTest, EmptyTextShowsTheObjectButNothingVisible)
{
    tooltip->ActivateTooltip("");
    EXPECT_TRUE(Shown());
    RunFor(2.0f);
    EXPECT_EQ(tooltip->alpha(), 0.0f);
    // With no text to fit, the frame keeps its prepared size.
    EXPECT_EQ(FrameSize(), kMax);
}

// A pointer position in screen pixels and the pivot the frame must take there. Pivot 0 opens the
// frame to the right of or above the pointer, 1 to the left of or below it.
struct FollowCase {
    Vector2 pointer;
    Vector2 pivot;
};

TEST_F(TooltipTest, FollowsThePointerAndOpensAwayFromTheNearEdges)
{
    tooltip->ActivateTooltip(kShort);
    ASSERT_TRUE(WaitVisible());
    // Read once the frame has been fitted, because the distance at which it flips is its current
    // size. A frame 132 wide, for example, flips at x 1920 - 132 + 1 = 1789 but not at 1787.
    const Vector2 size = FrameSize();
    const FollowCase cases[] = {
        {{300.0f, 200.0f}, {0.0f, 0.0f}},
        {{1920.0f - size.x + 1.0f, 200.0f}, {1.0f, 0.0f}},    // within one width of the right edge
        {{1920.0f - size.x - 1.0f, 200.0f}, {0.0f, 0.0f}},
        {{300.0f, 1080.0f - size.y + 1.0f}, {0.0f, 1.0f}},    // within one height of the top
        {{1910.0f, 1075.0f}, {1.0f, 1.0f}},
    };
    for (const FollowCase& c : cases) {
        PointAt(c.pointer);
        Step();
        EXPECT_EQ(tooltip->currentMousePosition, Vector3(c.pointer, 0.0f));
        // Pointer and frame positions agree here because the canvas scale is 1 on a 1920 x 1080
        // screen.
        EXPECT_EQ(tooltip->rectTooltip->anchoredPosition, c.pointer) << c.pointer.x << ", " << c.pointer.y;
        EXPECT_EQ(tooltip->rectTooltip->pivot, c.pivot) << c.pointer.x << ", " << c.pointer.y;
    }
}

TEST_F(TooltipTest, OnAScaledCanvasPlacesInCanvasUnitsAndFlipsByScreenPixels)
{
    Screen::SetSize(3840, 2160); // scale factor 2
    tooltip->ActivateTooltip(kShort);
    ASSERT_TRUE(WaitVisible());
    // This size is in canvas units and covers twice as many pixels. A frame 132 units wide takes
    // 264 pixels, so it flips at x 3840 - 264 + 2 = 3578 and not at 3574.
    const Vector2 size = FrameSize();
    PointAt(Vector2(600.0f, 400.0f));
    Step();
    // Pixels divided by the scale factor: 600 / 2 = 300 and 400 / 2 = 200.
    EXPECT_EQ(tooltip->rectTooltip->anchoredPosition, Vector2(300.0f, 200.0f));
    EXPECT_EQ(tooltip->rectTooltip->pivot, Vector2(0.0f));
    // Two canvas units per pixel: one frame width away is 2 * width pixels.
    PointAt(Vector2(3840.0f - 2.0f * size.x + 2.0f, 400.0f));
    Step();
    EXPECT_EQ(tooltip->rectTooltip->pivot.x, 1.0f);
    PointAt(Vector2(3840.0f - 2.0f * size.x - 2.0f, 400.0f));
    Step();
    EXPECT_EQ(tooltip->rectTooltip->pivot.x, 0.0f);
}

} // namespace
