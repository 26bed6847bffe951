/*
 * Builds the inside of the viewer's list window: a scroll list whose content object creates the
 * rows, the row template it copies, and an exit button in the title bar. The window component, its
 * title bar and the templates container must exist beforehand. References are wired here by hand,
 * linking the window to the list content and the login window, and the content to its template and
 * scrollbar.
 */
#include "windows/viewer/ViewerWindowBuilder.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "services/look/WindowStyle.h"
#include "windows/edit/Ticket.h"
#include "windows/edit/TicketRowBuilder.h"
#include "windows/scenes/WindowSceneParts.h"
#include "windows/viewer/TicketActionsViewer.h"
#include "windows/viewer/TicketContentViewer.h"
#include "windows/viewer/WindowViewConfiguration.h"

#include <string>

namespace {

constexpr float g = WindowStyle::kGrid;

// Makes the hidden pattern for a row by extending the shared ticket row with a View button.
GameObject* TicketViewerTemplate(Transform* templates)
{
    Ticket* ticket = BuildTicketRow("TicketViewerTemplate", templates, false);
    GameObject* row = ticket->gameObject();
    // The action component must share its object with the Ticket, because ViewTicketButton looks
    // the Ticket up on its own object.
    TicketActionsViewer* actions = row->AddComponent<TicketActionsViewer>();

    Transform* t = row->transform();
    GameObject* viewObject = GameObject::Create("ViewButton", t);
    RectTransform::Get(viewObject);
    Button* view = WindowStyle::MakeButton(viewObject, "", WindowStyle::Kind::PRIMARY);
    WindowSceneParts::Localize(WindowStyle::CaptionOf(viewObject), "vesk_view");
    SizeRowPart(viewObject, 12 * g, 14 * g);
    view->onClick.AddPersistentListener(actions, &TicketActionsViewer::ViewTicketButton);
    return row;
}

} // namespace

void BuildViewConfigurationWindow(WindowViewConfiguration* window, Transform* templates, GameObject* login)
{
    Transform* panel = window->transform();
    window->windowLoginViewerReference = login;
    // The top margin clears the title bar and leaves two more grid steps.
    GameObject* listObject = WindowStyle::Stretched("List", panel, 3 * g, 3 * g, 3 * g, WindowStyle::kBarHeight + 2 * g);
    ScrollRect* scroll = WindowStyle::MakeScrollList(listObject);
    // Placed on the scroll content itself, since TicketContentViewer parents new rows to its own
    // transform and they have to scroll with it.
    TicketContentViewer* content = scroll->content->gameObject()->AddComponent<TicketContentViewer>();
    content->scrollBarReference = scroll->verticalScrollbar;
    content->ticketViewerTemplateReference = TicketViewerTemplate(templates);
    window->ticketContentViewerReference = content;

    Transform* bar = panel->Find("TitleBar");
    // The bar is found by name; when there is none, the button goes on the panel itself, so the
    // user can still leave.
    GameObject* exitObject = GameObject::Create("ExitButton", bar ? bar : panel);
    RectTransform* rt = RectTransform::Get(exitObject);
    // Anchors and pivot share the middle of the right edge, so the button keeps its size and stays
    // two grid steps from that edge at any window width.
    rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(1.0f, 0.5f);
    rt->sizeDelta = Vector2(20 * g, WindowStyle::kTouch);
    rt->anchoredPosition = Vector2(-2 * g, 0.0f);
    Button* exit = WindowStyle::MakeButton(exitObject, "", WindowStyle::Kind::CHROME);
    WindowSceneParts::Localize(WindowStyle::CaptionOf(exitObject), "vesk_logout");
    exit->onClick.AddPersistentListener(window, &WindowViewConfiguration::ExitButton);
}
