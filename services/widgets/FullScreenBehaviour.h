#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/EventInterfaces.h"

#include <memory>

struct Sprite;

// The full-screen switch button with a hover tint. Bind SwitchFullScreen to
// the button's click; pointer enter and exit on the control tint its picture
// (the Image of its own object).
class FullScreenBehaviour : public Behaviour, public IPointerEnterHandler, public IPointerExitHandler {
public:
    std::shared_ptr<Sprite> maximizeSprite;
    std::shared_ptr<Sprite> minimizeSprite;
    Vector4 hoverColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 normalColor{0.451f, 0.518f, 0.557f, 1.0f};

    // Asks for the opposite of the current full-screen state and shows the
    // picture of the state asked for (maximizeSprite for full screen,
    // minimizeSprite for a window): the platform's read-back may lag a frame.
    void SwitchFullScreen();
    void PointerEnter();
    void PointerExit();

    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
};
