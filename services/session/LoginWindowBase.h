#pragma once

#include "engine/scene/Behaviour.h"

#include <functional>

// What the session gate needs of a window scene's login window (the window
// itself lives with the window scenes).
class LoginWindowBase : public Behaviour {
public:
    // Queues `action` for the window's result (true: logged in, false: the
    // user left) and shows the window with its fields as they are.
    virtual void ShowLoginWindow(std::function<void(bool)> action) = 0;
    // Hides the window without a result.
    virtual void HideLoginWindow() = 0;
};
