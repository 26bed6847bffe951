#pragma once

#include "engine/scene/Ref.h"
#include "services/online/Error.h"
#include "services/session/LoginWindowBase.h"
#include "services/widgets/SendBoolEvent.h"

#include <functional>
#include <optional>

class Button;
class GameObject;
class InputField;
class Managers;
class SessionManager;
class Text;

// The login window of a window scene: user name and (masked) password, the
// login button, the exit button and a message line. Its result goes to the
// actions queued with ShowLoginWindow: true once a login succeeded, false
// when the user confirmed leaving.
class WindowLogin : public LoginWindowBase {
public:
    Ref<InputField> userInputField;
    Ref<InputField> passwordInputField;
    Ref<Button> loginButton;
    Ref<Text> loginMessage;
    Ref<Managers> cachedManagers;
    Ref<SessionManager> cachedSession;
    SendBoolEvent loginEvent;

    // Empties the message line, takes the hub and its session manager, fills
    // the fields from the stored session marked last (a password that does
    // not decrypt leaves its field empty) and hides the window.
    void InitializeWindow();
    // Queues `action` for the result and shows the window; the fields keep
    // their texts.
    void ShowLoginWindow(std::function<void(bool)> action) override;
    void HideLoginWindow() override;

    // Bound to the login button. An empty field gets the focus and message 7;
    // otherwise the button is disabled until the login answers.
    void LoginButton();
    // Bound to the exit button: asks message 1; accept gives the result false,
    // cancel shows the window again with its fields unchanged.
    void ExitButton();
    // Hides the login window and shows `window`.
    void OpenWindow(GameObject* window);

private:
    void LoginSessionCallback(const std::optional<Error>& error);
    void SendCallback(bool confirmation);
    void SetMessage(const std::string& text);
    Managers* Hub();
    SessionManager* Sessions();
};
