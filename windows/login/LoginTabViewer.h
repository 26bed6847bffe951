#pragma once

#include "engine/scene/Routine.h"
#include "windows/login/LoginFocusRing.h"

// The focus ring of the viewer edition's login window: one frame after it
// starts and after each time it is enabled, the first control gets the
// focus. Return does nothing here.
class LoginTabViewer : public LoginFocusRing {
public:
    Ref<WindowLogin> windowLogin;

protected:
    void Start() override;
    void OnEnable() override;

private:
    Routine FocusFirst();
    bool _started = false;
};
