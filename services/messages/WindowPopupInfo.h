#pragma once

#include "engine/core/OneShotEvent.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

#include <functional>
#include <string>

class LocalizedText;
class Text;

// The notice pop-up of the hub: a text with one accept button. Lives on the
// pop-up's root object; showing and hiding switch that object. A notice
// shown while another is open replaces its text, and the one
// acknowledgement runs every action added since the last one. Acknowledging
// hides the pop-up and forgets the actions before they run, so an action
// that shows a new notice leaves it open.
class WindowPopupInfo : public Behaviour {
public:
    Ref<Text> confirmationMessageReference;
    OneShotEvent<> popupConfirmationEvent;
    Ref<LocalizedText> buttonAccept;
    Ref<LocalizedText> title;

    // Links the captions by hand, starts a fresh event, logs the pop-up's
    // name, empties the text and hides the pop-up at the end of the frame.
    void InitializeWindow();
    // Adds `action`, sets the text and shows the pop-up.
    void SetPopupConfirmationAction(std::function<void()> action, const std::string& messageToShow);
    // Sets the text and shows the pop-up.
    void SetPopupInfoMessage(const std::string& message);
    void AcceptButton();
    // Hides the pop-up and runs every action added since the last acknowledgement.
    void SendCallback();

    void Show();
    void Hide();

private:
    Routine HideAtEndOfFrame();
};
