#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

// A push button. A left click on it, or Click() from code, fires onClick,
// but only while the button is active and interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;

    // The click action of the button (as a user click); false when it did not click.
    bool Click();

    void OnPointerClick(PointerEventData& data) override;
};
