/*
 * Moves the panel between two placements by comparing the keyboard's visibility with that of the
 * previous frame.
 */
#include "services/widgets/RepositionLoginScreen.h"

#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"

void RepositionLoginScreen::Start()
{
    rectTransform = RectTransform::Get(gameObject());
    Place(TouchScreenKeyboard::visible());
}

void RepositionLoginScreen::Update()
{
    const bool visible = TouchScreenKeyboard::visible();
    if (visible != _bPreviousKeyboardVisible)
        Place(visible);
    _bPreviousKeyboardVisible = visible;
}

void RepositionLoginScreen::Place(bool keyboardVisible)
{
    RectTransform* rt = rectTransform.get();
    if (!rt)
        return;
    const Vector2 anchor = keyboardVisible ? Vector2(0.5f, 1.0f) : Vector2(0.5f, 0.5f);
    // Pivot and anchors share one point, so the zero offset puts the panel's top centre on its
    // parent's top centre, or middle on middle.
    rt->pivot = anchor;
    rt->anchorMin = anchor;
    rt->anchorMax = anchor;
    rt->anchoredPosition = Vector2(0.0f);
}
