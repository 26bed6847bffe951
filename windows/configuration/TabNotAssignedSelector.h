#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class Text;
class Toggle;
class TicketContentOnline;

// The management panel's selector of the configurations assigned to no
// client. It starts off at each showing.
class TabNotAssignedSelector : public Behaviour {
public:
    Ref<TicketContentOnline> ticketContentOnline;
    Ref<Text> texto;
    Ref<Toggle> toggle;
    bool toggleState = false;

    // Bound to the toggle's change: bold caption when on, normal when off;
    // a value equal to the last one does nothing.
    void OnValueChange(bool value);

protected:
    void OnEnable() override;
};
