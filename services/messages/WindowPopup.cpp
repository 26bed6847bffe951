/*
 * Puts a yes/no question to the user and hands the answer to the waiting actions. Setting an
 * action first settles a question still open, and both buttons end in SendCallback. Whether a
 * question is open is not stored: it is read from the object's active flag and the event's
 * listener count.
 */
#include "services/messages/WindowPopup.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "services/localization/LocalizedText.h"

void WindowPopup::InitializeWindow()
{
    for (LocalizedText* caption : {buttonAccept.get(), buttonCancel.get(), title.get()})
        if (caption)
            caption->InicializacionManual();
    popupConfirmationEvent = SendBoolEvent{};
    StartCoroutine(HideAtEndOfFrame());
}

Routine WindowPopup::HideAtEndOfFrame()
{
    // Waits so that the rest of the frame still finds the object active, then hides it whatever
    // happened in between.
    co_await EndOfFrame();
    Hide();
}

void WindowPopup::SetPopupConfirmationAction(std::function<void(bool)> action, const std::string& messageToShow)
{
    // An action of the superseded question may ask again; that question is
    // superseded as well.
    while (isAsking())
        SendCallback(false);
    popupConfirmationEvent.AddListener(std::move(action));
    if (Text* label = confirmationMessageReference.get())
        label->SetText(messageToShow);
}

void WindowPopup::AcceptButton()
{
    SendCallback(true);
}

void WindowPopup::CancelButton()
{
    SendCallback(false);
}

void WindowPopup::SendCallback(bool confirmation)
{
    Hide();
    // Invoke takes the listeners and forgets them before it runs them.
    popupConfirmationEvent.Invoke(confirmation);
}

void WindowPopup::Show()
{
    gameObject()->SetActive(true);
}

void WindowPopup::Hide()
{
    gameObject()->SetActive(false);
}

bool WindowPopup::isAsking() const
{
    // Both halves count: a visible pop-up without listeners has nothing to answer, and a hidden
    // one is not open.
    return gameObject()->activeSelf() && popupConfirmationEvent.listenerCount() > 0;
}
