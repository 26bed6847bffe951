#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

#include <memory>

class Image;
class Sprite;

// The sign over a building, crane hall or cart in print mode: its toggle
// chooses whether the item's roof and walls go into the print, and its
// background and picture show the choice.
class PrintCoverWorldButtonBehaviour : public Behaviour {
public:
    std::shared_ptr<Sprite> yesSprite;
    Vector4 yesColor{0.2f, 0.7f, 0.3f, 1.0f};
    std::shared_ptr<Sprite> noSprite;
    Vector4 noColor{0.8f, 0.2f, 0.2f, 1.0f};
    Ref<Image> backGround;
    Ref<Image> graphic;

    // The sign's toggle changed: the look follows, and the item the print
    // mode lists for this sign prints its covers or leaves them out.
    void OnValueChange(bool bIsOn);
};
