/*
 * Flips the screen mode with a matching picture and tints that picture as the pointer enters and
 * leaves; the event handlers just forward to the plain methods.
 */
#include "services/widgets/FullScreenBehaviour.h"

#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

void FullScreenBehaviour::SwitchFullScreen()
{
    const bool fullScreen = !Screen::fullScreen();
    Screen::SetFullScreen(fullScreen);
    // The mode is requested before this lookup, so an object without an Image still switches.
    if (Image* image = gameObject()->GetComponent<Image>())
        image->sprite = fullScreen ? maximizeSprite : minimizeSprite;
}

void FullScreenBehaviour::PointerEnter()
{
    if (Image* image = gameObject()->GetComponent<Image>())
        image->color = hoverColor;
}

void FullScreenBehaviour::PointerExit()
{
    if (Image* image = gameObject()->GetComponent<Image>())
        image->color = normalColor;
}

void FullScreenBehaviour::OnPointerEnter(PointerEventData&)
{
    PointerEnter();
}

void FullScreenBehaviour::OnPointerExit(PointerEventData&)
{
    PointerExit();
}
