#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

#include <memory>

class Image;
class Toggle;
struct Sprite;

// The look of the management list's select-all toggle: a full check when
// every row is checked, a line when only some are, off when none is.
class ToggleAssign : public Behaviour {
public:
    Ref<Image> toggleImage;
    std::shared_ptr<Sprite> checkSprite;
    std::shared_ptr<Sprite> lineSprite;
    Ref<Toggle> toggle;

    // Picture: the check when `isCheck`, else the line; the toggle on.
    void SetToggleOn(bool isCheck);
    // The toggle off; the picture stays.
    void SetToggleOff();
    void SetInteractable(bool interactable);
};
