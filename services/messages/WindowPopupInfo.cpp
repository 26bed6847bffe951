/*
 * Shows a notice and runs the waiting actions once it is accepted. Setting an action also sets the
 * text and shows the object, while the accept button goes through SendCallback to hide it and fire
 * the event.
 */
#include "services/messages/WindowPopupInfo.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "services/localization/LocalizedText.h"

void WindowPopupInfo::InitializeWindow()
{
    for (LocalizedText* caption : {buttonAccept.get(), title.get()})
        if (caption)
            caption->InicializacionManual();
    // Replacing the event drops actions left from before the initialisation.
    popupConfirmationEvent = OneShotEvent<>{};
    Log::Info(gameObject()->name);
    if (Text* label = confirmationMessageReference.get())
        label->SetText("");
    StartCoroutine(HideAtEndOfFrame());
}

Routine WindowPopupInfo::HideAtEndOfFrame()
{
    co_await EndOfFrame();
    // The hide is unconditional: a notice shown in the frame of the initialisation disappears with
    // it, so show notices from the next frame on.
    Hide();
}

void WindowPopupInfo::SetPopupConfirmationAction(std::function<void()> action, const std::string& messageToShow)
{
    popupConfirmationEvent.AddListener(std::move(action));
    SetPopupInfoMessage(messageToShow);
}

void WindowPopupInfo::SetPopupInfoMessage(const std::string& message)
{
    if (Text* label = confirmationMessageReference.get())
        label->SetText(message);
    Show();
}

void WindowPopupInfo::AcceptButton()
{
    SendCallback();
}

void WindowPopupInfo::SendCallback()
{
    Hide();
    popupConfirmationEvent.Invoke();
}

void WindowPopupInfo::Show()
{
    gameObject()->SetActive(true);
}

void WindowPopupInfo::Hide()
{
    gameObject()->SetActive(false);
}
