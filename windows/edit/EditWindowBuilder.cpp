/*
 * Fills the edit window with a scrolling list of configurations, a template row and an Add button.
 * The template's buttons and double click lead to one TicketActions component, which knows the
 * list and the information dialog; Add leads to a TicketAdd that knows the creation dialog. Both
 * dialogs are passed in and merely referenced, so they have to be built before this runs.
 */
#include "windows/edit/EditWindowBuilder.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "services/look/WindowStyle.h"
#include "windows/dialogs/WindowConfigurationInfo.h"
#include "windows/dialogs/WindowCreateConfiguration.h"
#include "windows/edit/Ticket.h"
#include "windows/edit/TicketActions.h"
#include "windows/edit/TicketAdd.h"
#include "windows/edit/TicketContent.h"
#include "windows/edit/TicketDoubleClick.h"
#include "windows/edit/TicketRowBuilder.h"
#include "windows/edit/WindowEditConfiguration.h"
#include "windows/scenes/WindowSceneParts.h"

#include <string>

namespace {

constexpr float g = WindowStyle::kGrid;

// The handler is a member pointer, so all the buttons of a row share the one `actions` component
// and differ only in the method they call.
Button* RowButton(Transform* row, const std::string& name, const std::string& key, WindowStyle::Kind kind,
                  TicketActions* actions, void (TicketActions::*handler)())
{
    GameObject* go = GameObject::Create(name, row);
    RectTransform::Get(go);
    Button* button = WindowStyle::MakeButton(go, "", kind);
    WindowSceneParts::Localize(WindowStyle::CaptionOf(go), key);
    SizeRowPart(go, -1.0f, -1.0f); // sized from its caption
    button->onClick.AddPersistentListener(actions, handler);
    return button;
}

// The row is parented to `templates`, not to the list's content, so the template itself does not
// appear as an entry. `content` and `info` are stored as given, for the row's handlers to use.
GameObject* TicketTemplate(Transform* templates, TicketContent* content, WindowConfigurationInfo* info)
{
    // The row's face takes the clicks that the double click counts.
    Ticket* ticket = BuildTicketRow("TicketTemplate", templates, true);
    GameObject* row = ticket->gameObject();
    TicketActions* actions = row->AddComponent<TicketActions>();
    actions->ticketContentReference = content;
    actions->windowConfigurationInfoReference = info;
    TicketDoubleClick* doubleClick = row->AddComponent<TicketDoubleClick>();
    doubleClick->ticketActionsReference = actions;

    Transform* t = row->transform();
    // Creation order is the buttons' sibling order in the row, so moving one of these calls moves
    // its button.
    RowButton(t, "ViewButton", "vesk_view", WindowStyle::Kind::CHROME, actions, &TicketActions::ViewTicketButton);
    RowButton(t, "EditButton", "vesk_edit", WindowStyle::Kind::PRIMARY, actions, &TicketActions::EditTicketButton);
    RowButton(t, "DuplicateButton", "vesk_duplicate", WindowStyle::Kind::CHROME, actions,
              &TicketActions::DuplicateTicketButton);
    RowButton(t, "InfoButton", "vesk_info", WindowStyle::Kind::CHROME, actions,
              &TicketActions::EditTicketInformation);
    RowButton(t, "DeleteButton", "vesk_delete", WindowStyle::Kind::DANGER, actions,
              &TicketActions::DeleteTicketButton);
    return row;
}

} // namespace

void BuildEditConfigurationWindow(WindowEditConfiguration* window, Transform* templates,
                                  WindowConfigurationInfo* info, WindowCreateConfiguration* create)
{
    Transform* panel = window->transform();
    // The last inset keeps the list clear of the title bar, with 2g between them; the other three
    // sides get 3g.
    GameObject* listObject = WindowStyle::Stretched("List", panel, 3 * g, 3 * g, 3 * g, WindowStyle::kBarHeight + 2 * g);
    ScrollRect* scroll = WindowStyle::MakeScrollList(listObject);
    TicketContent* content = scroll->content->gameObject()->AddComponent<TicketContent>();
    content->scrollBarReference = scroll->verticalScrollbar;
    // The two refer to each other: the template's actions need `content`, and `content` needs the
    // template. The component therefore has to be added before the template is built.
    content->ticketTemplateReference = TicketTemplate(templates, content, info);
    window->ticketContentReference = content;

    // Add sits at the right end of the title bar.
    Transform* bar = panel->Find("TitleBar");
    // Without a title bar the button goes on the panel itself, where the same anchors put it
    // halfway up the right edge.
    GameObject* addObject = GameObject::Create("AddButton", bar ? bar : panel);
    RectTransform* rt = RectTransform::Get(addObject);
    // Anchor and pivot sit at the middle of the right edge, so the button spans from -30g to -2g
    // and keeps a 2g margin.
    rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(1.0f, 0.5f);
    rt->sizeDelta = Vector2(28 * g, WindowStyle::kTouch); // "New configuration" whole at the label size
    rt->anchoredPosition = Vector2(-2 * g, 0.0f);
    Button* add = WindowStyle::MakeButton(addObject, "", WindowStyle::Kind::PRIMARY);
    WindowSceneParts::Localize(WindowStyle::CaptionOf(addObject), "vesk_add");
    // TicketAdd lives on the button's own object, so the listener's target lasts as long as the
    // button that calls it.
    TicketAdd* ticketAdd = addObject->AddComponent<TicketAdd>();
    ticketAdd->windowCreateConfigurationReference = create;
    add->onClick.AddPersistentListener(ticketAdd, &TicketAdd::AddTicket);
}
