#pragma once

#include "windows/login/LoginFocusRing.h"

// The focus ring of the editor edition's login window. Starts at the login
// button, so the first Tab goes to the user field. Return (or the keypad's
// Enter) clicks the login button whichever control has the focus, but only
// while the button is interactable: no second login starts while one runs.
class LoginTab : public LoginFocusRing {
public:
    Ref<WindowLogin> windowLoginReference;

    LoginTab() { _currentActiveItemIndex = 2; }

protected:
    void Start() override;
    void Update() override;
};
