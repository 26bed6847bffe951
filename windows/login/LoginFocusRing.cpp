#include "windows/login/LoginFocusRing.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "windows/login/WindowLogin.h"

void LoginFocusRing::BuildRing(WindowLogin* window)
{
    _listItemsLogin.clear();
    if (window) {
        if (window->userInputField)
            _listItemsLogin.emplace_back(window->userInputField.get());
        if (window->passwordInputField)
            _listItemsLogin.emplace_back(window->passwordInputField.get());
        if (window->loginButton)
            _listItemsLogin.emplace_back(window->loginButton.get());
    }
    _totalSelectableItems = static_cast<int>(_listItemsLogin.size());
}

void LoginFocusRing::Focus(int index)
{
    if (index < 0 || index >= _totalSelectableItems)
        return;
    if (Selectable* control = _listItemsLogin[index].get())
        control->Select();
}

void LoginFocusRing::Update()
{
    if (_totalSelectableItems <= 0 || !Input::GetKeyDown(KeyCode::TAB))
        return;
    const int count = _totalSelectableItems;
    const bool back = Input::GetKey(KeyCode::LEFT_SHIFT) || Input::GetKey(KeyCode::RIGHT_SHIFT);
    // Tab moves on from the control that has the focus now, also when the
    // pointer gave it: from a stale place, the password typed after a click
    // in the user field and a Tab would land in the user field, in the clear.
    if (EventSystem* events = EventSystem::current()) {
        if (GameObject* selected = events->currentSelectedGameObject()) {
            for (int i = 0; i < count; ++i) {
                Selectable* control = _listItemsLogin[i].get();
                if (control && control->gameObject() == selected)
                    _currentActiveItemIndex = i;
            }
        }
    }
    // Steps over controls that cannot take the focus (gone, hidden or not
    // interactable, like the login button while a login runs).
    int index = ((_currentActiveItemIndex % count) + count) % count;
    for (int step = 0; step < count; ++step) {
        index = back ? (count + index - 1) % count : (index + 1) % count;
        Selectable* control = _listItemsLogin[index].get();
        if (control && control->isActiveAndEnabled() && control->IsInteractable()) {
            _currentActiveItemIndex = index;
            Focus(index);
            return;
        }
    }
}
