#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class RectTransform;

// Keeps the login panel clear of the on-screen keyboard: at the top centre
// while the keyboard shows, centred otherwise. Places the panel when it
// starts and again in the first frame the keyboard's visibility changes.
class RepositionLoginScreen : public Behaviour {
public:
    Ref<RectTransform> rectTransform;
    bool _bPreviousKeyboardVisible = false;

protected:
    void Start() override;
    void Update() override;

private:
    void Place(bool keyboardVisible);
};
