#include "windows/login/LoginTab.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "windows/login/WindowLogin.h"

void LoginTab::Start() { BuildRing(windowLoginReference.get()); }

void LoginTab::Update()
{
    LoginFocusRing::Update();
    if (!isActiveAndEnabled())
        return;
    if (!Input::GetKeyDown(KeyCode::RETURN) && !Input::GetKeyDown(KeyCode::KEYPAD_ENTER))
        return;
    // The third control is the login button only when the ring is whole.
    WindowLogin* window = windowLoginReference.get();
    if (_totalSelectableItems < 3 || !window || !window->loginButton)
        return;
    if (_listItemsLogin[2].get() != window->loginButton.get())
        return;
    window->loginButton->Click(); // does nothing while the button is disabled
}
