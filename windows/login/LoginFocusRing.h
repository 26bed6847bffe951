#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

#include <vector>

class Selectable;
class WindowLogin;

// The keyboard focus ring of the login window: user field, password field
// and login button, in this order, each only when the window has it. Tab
// moves the focus forward, Shift+Tab back, over the controls that are
// interactable; focus given by pointer or touch leaves the ring's index
// where it was.
class LoginFocusRing : public Behaviour {
public:
    std::vector<Ref<Selectable>> _listItemsLogin;
    int _totalSelectableItems = 0;
    int _currentActiveItemIndex = 0;

    // Builds the ring from the login window's controls.
    void BuildRing(WindowLogin* window);

protected:
    void Update() override;
    // Gives the focus to the control at `index` of the ring.
    void Focus(int index);
};
