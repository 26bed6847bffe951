#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "services/widgets/SendBoolEvent.h"

#include <functional>
#include <string>

class LocalizedText;
class Text;

// The question pop-up of the hub: a text with accept and cancel. Lives on
// the pop-up's root object; showing and hiding switch that object.
//
// One question at a time: a question asked while an earlier one is still
// open answers the earlier one with false (cancel) first, so that one
// accept never confirms two questions. Answering hides the pop-up and
// forgets the listeners before the actions run, so an action that asks a
// new question leaves that question open.
class WindowPopup : public Behaviour {
public:
    Ref<Text> confirmationMessageReference;
    SendBoolEvent popupConfirmationEvent;
    Ref<LocalizedText> buttonAccept;
    Ref<LocalizedText> buttonCancel;
    Ref<LocalizedText> title;

    // Links the captions by hand, starts a fresh event and hides the pop-up
    // at the end of the frame.
    void InitializeWindow();
    // Answers a question still open with false, then adds `action` and shows
    // `messageToShow`; the caller shows the pop-up.
    void SetPopupConfirmationAction(std::function<void(bool)> action, const std::string& messageToShow);
    void AcceptButton();
    void CancelButton();
    // Hides the pop-up and gives `confirmation` to every action added since
    // the last answer, in the order they were added.
    void SendCallback(bool confirmation);

    void Show();
    void Hide();
    // Shown with a question waiting for its answer.
    bool isAsking() const;

private:
    Routine HideAtEndOfFrame();
};
