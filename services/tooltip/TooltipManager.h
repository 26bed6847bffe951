#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

#include <string>
#include <vector>

class Canvas;
class CanvasGroup;
class RectTransform;
class Text;

// The one shared tooltip of the hub. It sits on the tooltip's frame object
// (rectTooltip's object): that object is shown only while a source asks for
// the tooltip, and while shown the frame follows the pointer every frame.
//
// A text is shown after waitTimerToShow seconds, in a frame sized to the
// text plus the mask's margins, up to the size the frame had when it was
// prepared. A text taller than that scrolls upwards at speedMovementText
// after a pause, stays at the end for waitTimerToResetTeleprompter seconds,
// jumps back and scrolls again, until the tooltip is hidden.
//
// The whole tooltip fades through canvasGroupReference's alpha (0 hidden,
// 1 visible).
class TooltipManager : public Behaviour {
public:
    // The visible text, wrapped to the tooltip's width, and its rectangle
    // (moved while the text scrolls).
    Ref<Text> textTooltip;
    Ref<RectTransform> rectTextTooltip;
    // A hidden measuring copy of the text that takes its natural single-line width.
    Ref<Text> textResizable;
    Ref<RectTransform> rectTextResizable;
    // The mask that clips the text; its offsets are the margins around the text.
    Ref<RectTransform> rectMask;
    // The tooltip's frame: placed at the pointer and resized to the text.
    Ref<RectTransform> rectTooltip;
    // What fades the whole tooltip in and out.
    Ref<CanvasGroup> canvasGroupReference;
    // The canvas whose scale factor converts layout sizes to screen pixels.
    Ref<Canvas> canvasReference;

    // Taken when prepared.
    Vector2 tooltipTextInitialPosition{0.0f};
    Vector2 tooltipMaxSize{0.0f};
    Vector2 maskOffsetMin{0.0f};
    Vector2 maskOffsetMax{0.0f};
    float prompterDisplacement = 0.0f;
    Vector2 upDirection{0.0f, 1.0f};
    Vector3 currentMousePosition{0.0f};
    Vector2 newTooltipSize{0.0f};

    float waitTimerToShow = 0.5f;                  // seconds, 0.25 to 1
    float waitTimerToDisplaceTeleprompter = 1.5f;  // seconds, 1 to 2
    float waitTimerToResetTeleprompter = 30.0f;    // seconds, 30 to 60
    float speedMovementText = 12.0f;               // layout units per second, 1 to 20

    // Prepares the tooltip: font size from the screen height (18 on a
    // screen 1440 pixels high), the maximum size, margins and the text's
    // position from the current layout; then hides it at alpha 0.
    void InitializeWindow();
    // Shows the object at once and `textToShow` near the pointer after the
    // delay. A missing or empty text leaves the object shown at alpha 0.
    void ActivateTooltip(const std::string& textToShow);
    // Hides the tooltip at once, stops its routines and puts the prepared
    // sizes and position back.
    void DeactivateTooltip();

    // The tooltip's current fade: 0 hidden, 1 visible.
    float alpha() const { return _alpha; }

protected:
    void Update() override;

private:
    Routine SizeTooltip();
    Routine Teleprompter();
    void SetAlpha(float alpha);
    void SetTexts(const std::string& text);
    void SetMeasuringTextShown(bool shown);

    float _alpha = 0.0f;
};
