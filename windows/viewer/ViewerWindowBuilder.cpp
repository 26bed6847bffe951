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
#include "windows/scenes/WindowSceneParts.h"
#include "windows/viewer/TicketActionsViewer.h"
#include "windows/viewer/TicketContentViewer.h"
#include "windows/viewer/WindowViewConfiguration.h"

#include <string>

namespace {

constexpr float g = WindowStyle::kGrid;

void Sized(GameObject* go, float minWidth, float preferredWidth, float flexible = 0.0f)
{
    LayoutElement* element = go->GetComponent<LayoutElement>();
    if (!element)
        element = go->AddComponent<LayoutElement>();
    element->minWidth = minWidth;
    element->preferredWidth = preferredWidth;
    element->flexibleWidth = flexible;
}

Text* RowLabel(Transform* row, const std::string& name, float minWidth, float width, float flexible,
               TextAnchor alignment)
{
    GameObject* go = GameObject::Create(name, row);
    RectTransform::Get(go);
    Text* label = WindowStyle::Label(go, "", WindowStyle::kLabel, alignment);
    label->horizontalOverflow = HorizontalWrapMode::WRAP;
    Sized(go, minWidth, width, flexible);
    return label;
}

GameObject* TicketViewerTemplate(Transform* templates)
{
    GameObject* row = GameObject::Create("TicketViewerTemplate", templates);
    RectTransform::Get(row)->sizeDelta = Vector2(1200.0f, WindowStyle::kRowHeight);
    WindowStyle::Fill(row, WindowStyle::kPanelLine);
    LayoutElement* element = row->AddComponent<LayoutElement>();
    element->minHeight = element->preferredHeight = WindowStyle::kRowHeight;
    auto* layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->padding = RectOffset{static_cast<int>(2 * g), static_cast<int>(g), static_cast<int>(g / 2),
                                 static_cast<int>(g / 2)};
    layout->spacing = g;
    layout->childControlWidth = layout->childControlHeight = true;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = true;

    Ticket* ticket = row->AddComponent<Ticket>();
    TicketActionsViewer* actions = row->AddComponent<TicketActionsViewer>();

    Transform* t = row->transform();
    ticket->ticketNameReference = RowLabel(t, "Name", 12 * g, 30 * g, 1.0f, TextAnchor::MIDDLE_LEFT);
    ticket->ticketLocalVersionReference = RowLabel(t, "LocalVersion", 8 * g, 10 * g, 0.0f, TextAnchor::MIDDLE_CENTER);
    ticket->ticketOnlineVersionReference = RowLabel(t, "OnlineVersion", 8 * g, 10 * g, 0.0f, TextAnchor::MIDDLE_CENTER);

    GameObject* viewObject = GameObject::Create("ViewButton", t);
    RectTransform::Get(viewObject);
    Button* view = WindowStyle::MakeButton(viewObject, "", WindowStyle::Kind::PRIMARY);
    WindowSceneParts::Localize(viewObject->transform()->Find("Text")->gameObject()->GetComponent<Text>(), "vesk_view");
    Sized(viewObject, 12 * g, 14 * g);
    view->onClick.AddPersistentListener(actions, &TicketActionsViewer::ViewTicketButton);
    return row;
}

} // namespace

void BuildViewConfigurationWindow(WindowViewConfiguration* window, Transform* templates, GameObject* login)
{
    Transform* panel = window->transform();
    window->windowLoginViewerReference = login;
    GameObject* listObject = WindowStyle::Stretched("List", panel, 3 * g, 3 * g, 3 * g, WindowStyle::kBarHeight + 2 * g);
    ScrollRect* scroll = WindowStyle::MakeScrollList(listObject);
    TicketContentViewer* content = scroll->content->gameObject()->AddComponent<TicketContentViewer>();
    content->scrollBarReference = scroll->verticalScrollbar;
    content->ticketViewerTemplateReference = TicketViewerTemplate(templates);
    window->ticketContentViewerReference = content;

    Transform* bar = panel->Find("TitleBar");
    GameObject* exitObject = GameObject::Create("ExitButton", bar ? bar : panel);
    RectTransform* rt = RectTransform::Get(exitObject);
    rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(1.0f, 0.5f);
    rt->sizeDelta = Vector2(20 * g, WindowStyle::kTouch);
    rt->anchoredPosition = Vector2(-2 * g, 0.0f);
    Button* exit = WindowStyle::MakeButton(exitObject, "", WindowStyle::Kind::CHROME);
    WindowSceneParts::Localize(exitObject->transform()->Find("Text")->gameObject()->GetComponent<Text>(), "vesk_logout");
    exit->onClick.AddPersistentListener(window, &WindowViewConfiguration::ExitButton);
}
