/*
 * Carries a login attempt from the two fields to a yes or no result. LoginButton checks the fields
 * and passes them to the session manager, whose answer returns through LoginSessionCallback;
 * ExitButton asks first and returns through the popup's callback. Both outcomes end in
 * SendCallback, which tells the listeners and hides the window, while a failed login keeps it open
 * with the error's message.
 */
#include "windows/login/WindowLogin.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "services/hub/Managers.h"
#include "services/messages/MessageManager.h"
#include "services/session/SessionManager.h"

namespace {
constexpr int kMessageEmptyFields = 7;
constexpr int kMessageLeave = 1;
} // namespace

// The lookup is repeated while the reference is empty, so a hub that appears after
// InitializeWindow is still found.
Managers* WindowLogin::Hub()
{
    if (!cachedManagers)
        cachedManagers = Managers::instance;
    return cachedManagers.get();
}

SessionManager* WindowLogin::Sessions()
{
    if (!cachedSession && Hub())
        cachedSession = Hub()->sessionManager;
    return cachedSession.get();
}

void WindowLogin::SetMessage(const std::string& text)
{
    if (loginMessage)
        loginMessage->SetText(text);
}

void WindowLogin::InitializeWindow()
{
    SetMessage("");
    cachedManagers = Managers::instance;
    cachedSession = cachedManagers ? cachedManagers->sessionManager : Ref<SessionManager>();
    if (SessionManager* sessions = Sessions())
        sessions->GetLastSession(userInputField.get(), passwordInputField.get());
    else
        Log::Warning("WindowLogin: no session manager on the hub");
    SetMessage("");
    gameObject()->SetActive(false);
}

void WindowLogin::ShowLoginWindow(std::function<void(bool)> action)
{
    loginEvent.AddListener(std::move(action));
    gameObject()->SetActive(true);
}

void WindowLogin::HideLoginWindow() { gameObject()->SetActive(false); }

void WindowLogin::LoginButton()
{
    SetMessage("");
    InputField* user = userInputField.get();
    InputField* password = passwordInputField.get();
    InputField* empty = nullptr;
    // The user field is tested first, so it gets the focus when both are empty.
    if (!user || user->text().empty())
        empty = user;
    else if (!password || password->text().empty())
        empty = password;
    // The null tests also catch a field that does not exist: `empty` is null then, so the message
    // is shown without moving the focus.
    if (!user || !password || empty) {
        if (empty)
            empty->Select();
        Managers* hub = Hub();
        SetMessage(hub && hub->messages ? hub->messages->GetMessage(kMessageEmptyFields) : std::string());
        return;
    }
    SessionManager* sessions = Sessions();
    if (!sessions) {
        Log::Warning("WindowLogin: no session manager on the hub");
        return;
    }
    // Disabled before the call, not after it, so that an answer arriving within LoginSession can
    // enable the button again and have the last word.
    if (loginButton)
        loginButton->SetInteractable(false);
    Ref<WindowLogin> self(this);
    sessions->LoginSession(user->text(), password->text(), [self](const std::optional<Error>& error) {
        if (self)
            self->LoginSessionCallback(error);
    });
}

void WindowLogin::LoginSessionCallback(const std::optional<Error>& error)
{
    // On success the button stays disabled while the listeners run; SendCallback enables it
    // afterwards.
    if (!error) {
        SendCallback(true);
        return;
    }
    if (loginButton)
        loginButton->SetInteractable(true);
    SetMessage(error->message);
}

// Listeners run first and the window is hidden last, so a listener that shows this window again
// during the call would see it hidden on return.
void WindowLogin::SendCallback(bool confirmation)
{
    loginEvent.Invoke(confirmation);
    SetMessage("");
    if (loginButton)
        loginButton->SetInteractable(true);
    gameObject()->SetActive(false);
}

void WindowLogin::ExitButton()
{
    Managers* hub = Hub();
    MessageManager* messages = hub ? hub->messages.get() : nullptr;
    // Returns before the window is hidden, because without the popup nothing would bring it back.
    if (!messages) {
        Log::Warning("WindowLogin: no message service for the exit question");
        return;
    }
    Ref<WindowLogin> self(this);
    messages->Popup(
        [self](bool accept) {
            if (!self)
                return;
            if (accept)
                self->SendCallback(false);
            else
                self->gameObject()->SetActive(true);
        },
        messages->GetMessage(kMessageLeave));
    // Hidden while the question is open. Cancel shows it again without invoking loginEvent, so the
    // waiting actions get no result yet.
    gameObject()->SetActive(false);
}

void WindowLogin::OpenWindow(GameObject* window)
{
    gameObject()->SetActive(false);
    if (window)
        window->SetActive(true);
}
