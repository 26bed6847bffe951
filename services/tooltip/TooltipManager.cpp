/*
 * Runs one shared tooltip that follows the pointer, fits its frame to the text and scrolls text
 * that is too tall. InitializeWindow has to come first, since later sizing and resetting rely on
 * the full size and margins it records. ActivateTooltip starts SizeTooltip, which measures while
 * the frame is transparent, reveals it after a delay and hands over to Teleprompter when the text
 * overflows. DeactivateTooltip stops these coroutines and restores the state the next measurement
 * starts from.
 */
#include "services/tooltip/TooltipManager.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace {

void SetSize(RectTransform* rt, Vector2 size)
{
    rt->SetSizeWithCurrentAnchors(0, size.x);
    rt->SetSizeWithCurrentAnchors(1, size.y);
}

} // namespace

void TooltipManager::InitializeWindow()
{
    if (!textTooltip || !rectTextTooltip || !textResizable || !rectTextResizable || !rectMask || !rectTooltip) {
        Log::Warning("TooltipManager: the tooltip's texts and rectangles are not all assigned");
        return;
    }
    textResizable->SetText("");
    // The font size is proportional to the screen height: 18 at a height of 1440, and 1080 * 18 /
    // 1440 = 13.5 at 1080.
    const float fontSize = static_cast<float>(Screen::height()) * 18.0f / 1440.0f;
    textResizable->fontSize = fontSize;
    textTooltip->fontSize = fontSize;

    tooltipMaxSize = rectTooltip->rect().size();
    // The upper offset of an inset rectangle is negative, so absolute values turn both into
    // margins: (16, 8) and (-16, -8) each become (16, 8).
    maskOffsetMin = glm::abs(rectMask->offsetMin());
    maskOffsetMax = glm::abs(rectMask->offsetMax());
    tooltipTextInitialPosition = rectTextTooltip->anchoredPosition;
    upDirection = Vector2(0.0f, 1.0f);

    SetAlpha(0.0f);
    gameObject()->SetActive(false);
}

void TooltipManager::ActivateTooltip(const std::string& textToShow)
{
    gameObject()->SetActive(true);
    // Only SizeTooltip raises the alpha, so with an empty text a hidden frame stays transparent
    // although its object is active.
    if (textToShow.empty() || !textTooltip || !textResizable)
        return;
    SetTexts(textToShow);
    StartCoroutine(SizeTooltip());
}

void TooltipManager::DeactivateTooltip()
{
    SetTexts("");
    // SizeTooltip switches the measuring copy off once it has its width; it must be active again
    // for the next text to be laid out and measured.
    SetMeasuringTextShown(true);
    if (rectTextTooltip)
        rectTextTooltip->anchoredPosition = tooltipTextInitialPosition;
    // The next text has to wrap at the full width. If the frame kept an earlier, narrower size,
    // the text would wrap too soon and its height would come out too large.
    if (rectTooltip)
        SetSize(rectTooltip.get(), tooltipMaxSize);
    StopAllCoroutines();
    SetAlpha(0.0f);
    gameObject()->SetActive(false);
}

void TooltipManager::Update()
{
    if (!rectTooltip)
        return;
    currentMousePosition = Input::mousePosition();
    const Vector2 pointer(currentMousePosition.x, currentMousePosition.y);
    Canvas* canvas = canvasReference.get();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;

    // The frame's pivot goes to the pointer: from the anchor reference point
    // of its parent's rectangle to the pointer in canvas units.
    Vector2 canvasPoint = pointer / scale;
    if (canvas)
        canvas->ScreenToCanvasPoint(pointer, canvasPoint);
    RectTransform* parent = rectTooltip->parentRect();
    const Rect parentRect = parent ? parent->canvasRect() : Rect();
    const Vector2 anchorPoint = parentRect.min() + parentRect.size() * rectTooltip->anchorMin;
    rectTooltip->anchoredPosition = canvasPoint - anchorPoint;

    // Right of and above the pointer, unless that would leave the screen.
    const Vector2 size = rectTooltip->rect().size();
    // The size is in canvas units and is scaled to pixels for the comparison. On a screen 1920
    // wide with scale 1, a pointer at x = 1500 leaves 420, less than a frame of 480, so the pivot
    // becomes 1 and the frame extends to the left.
    rectTooltip->pivot.x = (static_cast<float>(Screen::width()) - pointer.x) < size.x * scale ? 1.0f : 0.0f;
    rectTooltip->pivot.y = (static_cast<float>(Screen::height()) - pointer.y) < size.y * scale ? 1.0f : 0.0f;
}

Routine TooltipManager::SizeTooltip()
{
    co_await EndOfFrame();
    if (!rectTooltip || !rectTextTooltip || !rectTextResizable)
        co_return;
    // The canvas's pass of this frame wrapped the text at the width of the
    // last pass that saw it (none, or the frame of an earlier text); one more
    // pass wraps it at the width it has now.
    if (canvasReference)
        canvasReference->UpdateLayout();

    prompterDisplacement = 0.0f;
    const float w = rectTextResizable->rect().width;
    const float h = rectTextTooltip->rect().height;
    newTooltipSize = rectTooltip->rect().size();
    const Vector2 inner = tooltipMaxSize - maskOffsetMin - maskOffsetMax;
    // With an inside of 448 by 224, a text of 100 by 20 gives a frame of 132 by 36. A text 300
    // high leaves the frame's height as it is and gives a displacement of 300 - 224 = 76, the
    // distance to scroll.
    if (w < inner.x)
        newTooltipSize.x = w + maskOffsetMin.x + maskOffsetMax.x;
    if (h < inner.y)
        newTooltipSize.y = h + maskOffsetMin.y + maskOffsetMax.y;
    else
        prompterDisplacement = h - inner.y;
    SetSize(rectTooltip.get(), newTooltipSize);
    SetMeasuringTextShown(false);

    // The frame already has its final size but is still transparent, so the resizing is not seen.
    // Leaving the control during this wait stops the coroutine and nothing appears.
    co_await WaitForSeconds(waitTimerToShow);
    SetAlpha(1.0f);
    if (prompterDisplacement > 0.0f)
        StartCoroutine(Teleprompter());
}

// Repeats a cycle of pause, upward scroll, pause and jump back until DeactivateTooltip stops it.
// The text is tested again after each wait because it may have been destroyed in the meantime.
Routine TooltipManager::Teleprompter()
{
    while (rectTextTooltip) {
        co_await WaitForSeconds(waitTimerToDisplaceTeleprompter);
        if (!rectTextTooltip)
            co_return;
        Vector2 current = tooltipTextInitialPosition;
        // The displacement is compared with the position itself, not with the distance covered,
        // which fits a text that starts at y = 0 as BuildTooltip places it.
        while (current.y < prompterDisplacement) {
            Vector2 next = rectTextTooltip->anchoredPosition + upDirection * speedMovementText * Time::deltaTime();
            // The last step stops at the end of the text rather than past it.
            next.y = std::min(next.y, prompterDisplacement);
            rectTextTooltip->anchoredPosition = next;
            current = next;
            co_await EndOfFrame();
            if (!rectTextTooltip)
                co_return;
        }
        co_await WaitForSeconds(waitTimerToResetTeleprompter);
        if (!rectTextTooltip)
            co_return;
        rectTextTooltip->anchoredPosition = tooltipTextInitialPosition;
    }
}

void TooltipManager::SetAlpha(float alpha)
{
    _alpha = alpha;
    if (CanvasGroup* group = canvasGroupReference.get())
        group->alpha = alpha;
}

void TooltipManager::SetTexts(const std::string& text)
{
    if (textResizable)
        textResizable->SetText(text);
    if (textTooltip)
        textTooltip->SetText(text);
}

void TooltipManager::SetMeasuringTextShown(bool shown)
{
    if (textResizable)
        textResizable->gameObject()->SetActive(shown);
}
