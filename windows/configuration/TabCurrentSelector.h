#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class Text;
class Toggle;
class TicketContentOnline;

// The management panel's selector of the current client's list. Each
// showing switches its toggle off and on again, so the list is checked and
// filled once per showing; hiding switches it off.
class TabCurrentSelector : public Behaviour {
public:
    Ref<TicketContentOnline> ticketContentOnline;
    Ref<Text> texto;
    Ref<Toggle> toggle;
    bool toggleState = false; // the state last styled

    // Bound to the toggle's change: bold caption when on, normal when off;
    // a value equal to the last one does nothing.
    void OnValueChange(bool value);

    // Switches a selector toggle in its group, even off when it is the
    // group's last toggle on.
    static void Switch(Toggle* toggle, bool on);
    // A selector's caption: bold (and as tight as a selected tab's) when on.
    static void StyleCaption(Text* caption, bool on);

protected:
    void OnEnable() override;
    void OnDisable() override;
};
