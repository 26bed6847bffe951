/*
 * Fills the management panel with a band of list selectors, a band of filters and the scroll list
 * below them, and connects their events. Changes of the row checks and of select-all go to
 * FiltersOnlineToggle, those of the dropdowns to FiltersOnlineDropdown, while the move, try-again
 * and selector controls report to ConfigurationTabs. The controls are made first, then the
 * components that need pointers to them, then the row templates, which need the list and its check
 * counter. Select-all, both dropdowns and the move button start disabled, and the try-again button
 * starts hidden.
 */
#include "windows/scenes/ManagementPanelBuilder.h"

#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "services/look/WindowStyle.h"
#include "windows/configuration/ConfigurationTabs.h"
#include "windows/configuration/TabCurrentSelector.h"
#include "windows/configuration/TabNotAssignedSelector.h"
#include "windows/edit/Ticket.h"
#include "windows/edit/TicketRowBuilder.h"
#include "windows/management/FiltersOnlineDropdown.h"
#include "windows/management/FiltersOnlineToggle.h"
#include "windows/management/TicketActionsOnline.h"
#include "windows/management/TicketContentOnline.h"
#include "windows/management/ToggleAssign.h"
#include "windows/management/WindowManagement.h"
#include "windows/scenes/WindowSceneParts.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float g = WindowStyle::kGrid;

// A band of controls laid out from the left, `top` below the panel's top.
GameObject* Band(const std::string& name, Transform* panel, float top)
{
    GameObject* band = WindowStyle::TopBand(name, panel, WindowStyle::kTouch, top);
    RectTransform* rt = RectTransform::Get(band);
    // The band spans the panel's width, so a width delta of -6 * g makes it narrower by that much,
    // the sum of the two 3 * g side insets of the list below.
    rt->sizeDelta = Vector2(-6 * g, WindowStyle::kTouch);
    auto* row = band->AddComponent<HorizontalLayoutGroup>();
    row->spacing = 2 * g;
    row->childControlWidth = row->childControlHeight = true;
    // Without forced width the controls keep their own widths from the left, and only those with a
    // flexible width take up what is left over.
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = true;
    return band;
}

// Makes one list selector. captionOut must not be null: MakeTab writes the caption there, and it
// is read back at once to be localised.
Toggle* Selector(Transform* band, const std::string& name, const std::string& key, ToggleGroup* group,
                 Text** captionOut)
{
    GameObject* go = GameObject::Create(name, band);
    Toggle* toggle = WindowStyle::MakeTab(go, "", captionOut);
    WindowSceneParts::Localize(*captionOut, key);
    toggle->SetGroup(group);
    return toggle;
}

Button* CaptionButton(Transform* parent, const std::string& name, const std::string& key, WindowStyle::Kind kind)
{
    GameObject* go = GameObject::Create(name, parent);
    RectTransform::Get(go);
    Button* button = WindowStyle::MakeButton(go, "", kind);
    WindowSceneParts::Localize(WindowStyle::CaptionOf(go), key);
    return button;
}

Dropdown* Choice(Transform* band, const std::string& name)
{
    GameObject* go = GameObject::Create(name, band);
    RectTransform::Get(go);
    Dropdown* dropdown = WindowStyle::MakeDropdown(go);
    LayoutElement* element = go->GetComponent<LayoutElement>();
    // Each dropdown shrinks no further than 18 * g and asks for 32 * g. Both have the same
    // flexible width, so they share spare room in the band evenly.
    element->minWidth = 18 * g;
    element->preferredWidth = 32 * g;
    element->flexibleWidth = 1.0f;
    // Starts disabled; enabling it is left to the code that fills it.
    dropdown->SetInteractable(false);
    return dropdown;
}

// The select-all pictures: a full square, and a bar across the middle.
std::shared_ptr<Sprite> Picture(const std::string& name, bool full)
{
    // The buffer holds 16 * 16 * 4 = 1024 bytes, all zero and so transparent. Pixels of the
    // picture are then set to opaque white. The bar covers rows 6 to 9, which leaves six empty
    // rows on either side, so it looks the same whichever end row 0 is at.
    constexpr int side = 16;
    std::vector<std::uint8_t> rgba(side * side * 4, 0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (full || (y >= 6 && y < 10)) {
                // Four bytes per pixel, row by row: x = 2, y = 6 gives (6 * 16 + 2) * 4 = 392, and
                // bytes 392 to 395 are written.
                std::size_t i = (static_cast<std::size_t>(y) * side + x) * 4;
                rgba[i] = rgba[i + 1] = rgba[i + 2] = rgba[i + 3] = 255;
            }
    return Sprite::FromTexture(std::make_shared<Texture>(side, side, std::move(rgba)), name);
}

// A row's check toggle, first in the row, counted by the list's filters.
Toggle* RowCheck(Ticket* ticket, FiltersOnlineToggle* filters)
{
    // The row already has its other parts when this is called, so the new check is appended last
    // and has to be moved to the front.
    GameObject* go = GameObject::Create("Check", ticket->transform());
    RectTransform::Get(go);
    Toggle* check = WindowStyle::MakeCheck(go);
    go->transform()->SetAsFirstSibling();
    check->onValueChanged.AddPersistentListener(filters, &FiltersOnlineToggle::ToggleTicketChange);
    // The ticket keeps the toggle, so code that holds a row can reach its check without searching
    // the children.
    ticket->toggleReference = check;
    return check;
}

// The handler is passed as a member pointer, so one function serves both the download and the
// upload button. The actions component must already be on the row.
Button* RowButton(Transform* row, const std::string& name, const std::string& key, WindowStyle::Kind kind,
                  TicketActionsOnline* actions, void (TicketActionsOnline::*handler)())
{
    Button* button = CaptionButton(row, name, key, kind);
    SizeRowPart(button->gameObject(), -1.0f, -1.0f); // sized from its caption
    button->onClick.AddPersistentListener(actions, handler);
    return button;
}

GameObject* OnlineTemplate(Transform* templates, TicketContentOnline* list, WindowManagement* window,
                           FiltersOnlineToggle* filters)
{
    Ticket* ticket = BuildTicketRow("TicketOnlineTemplate", templates, false);
    RowCheck(ticket, filters);
    // Added before the buttons, which bind their clicks to it. It gets the list, the window and
    // its own row, since its handlers take no arguments.
    TicketActionsOnline* actions = ticket->gameObject()->AddComponent<TicketActionsOnline>();
    actions->ticketContentOnlineReference = list;
    actions->windowManagement = window;
    actions->ticketReference = ticket;
    Transform* t = ticket->transform();
    ticket->onlineDownloadButton = RowButton(t, "DownloadButton", "vesk_download", WindowStyle::Kind::PRIMARY,
                                             actions, &TicketActionsOnline::DownloadTicketButton);
    ticket->onlineUploadButton = RowButton(t, "UploadButton", "vesk_upload", WindowStyle::Kind::CHROME, actions,
                                           &TicketActionsOnline::UploadTicketButton);
    return ticket->gameObject();
}

// Has the check but no TicketActionsOnline and no buttons, so these rows can be selected for a
// move but neither downloaded nor uploaded from here.
GameObject* NotAssignedTemplate(Transform* templates, FiltersOnlineToggle* filters)
{
    Ticket* ticket = BuildTicketRow("TicketNotAssignedTemplate", templates, false);
    RowCheck(ticket, filters);
    return ticket->gameObject();
}

} // namespace

// Expects the window component to sit on the panel itself, because its transform becomes the
// parent of everything visible here. The row templates go under templates instead.
FiltersOnlineDropdown* BuildManagementPanel(WindowManagement* window, ConfigurationTabs* tabs, Transform* templates)
{
    Transform* panel = window->transform();
    // Leaves room for the panel's title bar and a gap. Each band then takes kTouch plus 2 * g, so
    // the second starts one such step lower and the list two steps lower.
    const float top = WindowStyle::kBarHeight + 2 * g;

    // The list selectors in one group, the try-again button after them.
    GameObject* selectors = Band("Selectors", panel, top);
    ToggleGroup* group = selectors->AddComponent<ToggleGroup>();
    Text* currentCaption = nullptr;
    Text* notAssignedCaption = nullptr;
    Toggle* current = Selector(selectors->transform(), "TabCurrentClient", "vesk_tabCurrentClient", group,
                               &currentCaption);
    Toggle* notAssigned = Selector(selectors->transform(), "TabNotAssigned", "vesk_tabNotAssigned", group,
                                   &notAssignedCaption);
    Button* tryAgain = CaptionButton(selectors->transform(), "TryAgainButton", "vesk_refresh", WindowStyle::Kind::PRIMARY);
    tryAgain->onClick.AddPersistentListener(tabs, &ConfigurationTabs::CheckTabSelected);
    // The window shows this object after a refused re-login and hides it again before the next
    // waiting panel.
    window->buttonTryAgain = tryAgain->gameObject();
    tryAgain->gameObject()->SetActive(false);

    // Select-all, the two dropdowns and Move.
    GameObject* filterBand = Band("Filters", panel, top + WindowStyle::kTouch + 2 * g);
    GameObject* allObject = GameObject::Create("SelectAll", filterBand->transform());
    RectTransform::Get(allObject);
    Image* allMark = nullptr;
    // MakeCheck also hands back the mark's image, which ToggleAssign later switches between the
    // check and the line.
    Toggle* all = WindowStyle::MakeCheck(allObject, &allMark);
    GameObject* labelObject = GameObject::Create("ReassignLabel", filterBand->transform());
    RectTransform::Get(labelObject);
    Text* reassignLabel = WindowStyle::Label(labelObject, "", WindowStyle::kLabel, TextAnchor::MIDDLE_RIGHT);
    WindowStyle::FitCaption(reassignLabel);
    WindowSceneParts::Localize(reassignLabel, "vesk_reassignClient");
    SizeRowPart(labelObject, 12 * g, 24 * g);
    Dropdown* zona = Choice(filterBand->transform(), "DropdownZona");
    Dropdown* cliente = Choice(filterBand->transform(), "DropdownCliente");
    Button* move = CaptionButton(filterBand->transform(), "ReassignButton", "vesk_reassign", WindowStyle::Kind::PRIMARY);
    move->SetInteractable(false);
    move->onClick.AddPersistentListener(tabs, &ConfigurationTabs::ReassingConfigurations);

    // The list under the bands.
    GameObject* listObject =
        WindowStyle::Stretched("List", panel, 3 * g, 3 * g, 3 * g, top + 2 * (WindowStyle::kTouch + 2 * g));
    ScrollRect* scroll = WindowStyle::MakeScrollList(listObject);
    GameObject* content = scroll->content->gameObject();
    // TicketContentOnline is the parent of its rows, so it belongs on the scrolled content object.
    // The check counter shares that object and so has the same children.
    TicketContentOnline* list = content->AddComponent<TicketContentOnline>();
    FiltersOnlineToggle* checks = content->AddComponent<FiltersOnlineToggle>();
    list->windowManagement = window;
    list->filtersOnlineToggle = checks;
    window->ticketContentOnlineReference = list;

    ToggleAssign* look = allObject->AddComponent<ToggleAssign>();
    look->toggle = all;
    look->toggleImage = allMark;
    look->checkSprite = Picture("SelectAllCheck", true);
    look->lineSprite = Picture("SelectAllLine", false);
    // The mark needs a picture from the start, because SetToggleOff leaves the picture as it is.
    allMark->sprite = look->checkSprite;
    all->SetInteractable(false);
    all->onValueChanged.AddPersistentListener(checks, &FiltersOnlineToggle::ToggleAllChange);
    checks->toggleAssign = look;

    FiltersOnlineDropdown* filters = filterBand->AddComponent<FiltersOnlineDropdown>();
    filters->dropdownZona = zona;
    filters->dropdownCliente = cliente;
    filters->buttonReassing = move;
    filters->configurationTabs = tabs;
    filters->zonaKey = "vesk_zone";
    filters->clienteKey = "vesk_client";
    zona->onValueChanged.AddPersistentListener(filters, &FiltersOnlineDropdown::FilterZonaChange);
    cliente->onValueChanged.AddPersistentListener(filters, &FiltersOnlineDropdown::FilterClienteChange);
    // The counter and the list both get the dropdown component, and the list already has the
    // counter, so a change in one can be passed on to the others.
    checks->filtersOnlineDropdown = filters;
    list->filtersOnlineDropdown = filters;

    // The templates stay outside the list's content object. Clearing the list destroys every row
    // in it, and would take the templates along if they were its children.
    list->ticketOnlineTemplateReference = OnlineTemplate(templates, list, window, checks);
    list->ticketNotAssignedReference = NotAssignedTemplate(templates, checks);

    // The selectors: styling, the sub-tab handlers and the tab check.
    TabCurrentSelector* currentSelector = current->gameObject()->AddComponent<TabCurrentSelector>();
    currentSelector->ticketContentOnline = list;
    currentSelector->texto = currentCaption;
    currentSelector->toggle = current;
    // The selector's own handler is bound before the one of tabs. Both selectors report to
    // ListSelectorChange, so a switch between them can reach it once for each toggle.
    current->onValueChanged.AddPersistentListener(currentSelector, &TabCurrentSelector::OnValueChange);
    current->onValueChanged.AddPersistentListener(tabs, &ConfigurationTabs::ListSelectorChange);
    TabNotAssignedSelector* notAssignedSelector = notAssigned->gameObject()->AddComponent<TabNotAssignedSelector>();
    notAssignedSelector->ticketContentOnline = list;
    notAssignedSelector->texto = notAssignedCaption;
    notAssignedSelector->toggle = notAssigned;
    notAssigned->onValueChanged.AddPersistentListener(notAssignedSelector, &TabNotAssignedSelector::OnValueChange);
    notAssigned->onValueChanged.AddPersistentListener(tabs, &ConfigurationTabs::ListSelectorChange);
    // Set after the handlers of tabs were bound above, which works because nothing in this
    // function switches a selector or clicks a button.
    tabs->toggleCurrentTab = current;
    tabs->ticketContentOnline = list;
    tabs->windowManagement = window;
    return filters;
}
