/*
 * Assembles the configuration window's object tree and wires its components to each other. The
 * order follows the pointers: the window component comes before the header controls that call it,
 * the breadcrumb before the folder templates whose clicks it receives, and the tab panels before
 * the toggles that refer to them. The management panel is filled near the end, because it needs
 * both its window component and the tabs component. Fixed captions are created empty and then
 * bound to a localisation key.
 */
#include "windows/scenes/ConfigurationWindowBuilder.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "windows/configuration/BreadcrumbActions.h"
#include "windows/configuration/BreadcrumbLinkSelector.h"
#include "windows/configuration/ClientFolderContent.h"
#include "windows/configuration/ConfigurationTabs.h"
#include "windows/configuration/ProyectoFilter.h"
#include "windows/configuration/Tab.h"
#include "windows/configuration/WindowClientFolder.h"
#include "windows/configuration/WindowConfiguration.h"
#include "windows/configuration/WindowZoneFolder.h"
#include "windows/configuration/ZonaFilter.h"
#include "windows/configuration/ZoneFolderContent.h"
#include "windows/customlines/WindowCustomLinesManagement.h"
#include "windows/edit/WindowEditConfiguration.h"
#include "services/look/WindowStyle.h"
#include "windows/management/FiltersOnlineDropdown.h"
#include "windows/management/WindowManagement.h"
#include "windows/scenes/ManagementPanelBuilder.h"
#include "windows/scenes/WindowSceneParts.h"

#include <string>

namespace {

// Offsets here are written as multiples of the grid step, so spacing follows a change of kGrid.
constexpr float g = WindowStyle::kGrid;

// A folder row template: a full-width button with the folder's name.
template <class Filter>
GameObject* FolderTemplate(const std::string& name, Transform* templates, BreadcrumbActions* breadcrumb,
                           void (BreadcrumbActions::*step)())
{
    // Filter and step have to match: ZonaFilter goes with BreadcrumbZoneSelected and
    // ProyectoFilter with BreadcrumbPeopleSelected, since the step works on the record the
    // filter's click has just made current.
    GameObject* row = GameObject::Create(name, templates);
    RectTransform::Get(row)->sizeDelta = Vector2(600.0f, WindowStyle::kRowHeight);
    Button* button = WindowStyle::MakeButton(row, "", WindowStyle::Kind::ROW);
    // MakeButton must already have added the LayoutElement, because it is fetched here and not
    // added. Equal minimum and preferred heights keep a layout from squeezing the row below
    // kRowHeight.
    LayoutElement* element = row->GetComponent<LayoutElement>();
    element->minHeight = element->preferredHeight = WindowStyle::kRowHeight;
    Text* label = WindowStyle::CaptionOf(row);
    label->alignment = TextAnchor::MIDDLE_LEFT;
    label->fontSize = WindowStyle::kLabel;
    label->horizontalOverflow = HorizontalWrapMode::WRAP;
    Filter* filter = row->AddComponent<Filter>();
    filter->folderName = label;
    // The click first makes the row's record current, then the breadcrumb
    // step reads it and moves on.
    button->onClick.AddPersistentListener(filter, &Filter::OnClick);
    button->onClick.AddPersistentListener(breadcrumb, step);
    return row;
}

// Puts a localised title above a scroll list and returns the component that manages the rows.
// Content appears only in the return type, so it cannot be deduced and callers must name it.
template <class Content>
Content* FolderList(GameObject* panel, GameObject* rowTemplate, const std::string& titleKey)
{
    GameObject* title = WindowStyle::TopBand("Title", panel->transform(), WindowStyle::kTouch, 0);
    WindowSceneParts::Localize(WindowStyle::Label(title, "", WindowStyle::kHeading), titleKey);
    // The list starts at the title's height plus one grid step, which leaves a gap of g between
    // the two.
    GameObject* listObject = WindowStyle::Stretched("List", panel->transform(), 0, 0, 0, WindowStyle::kTouch + g);
    ScrollRect* scroll = WindowStyle::MakeScrollList(listObject);
    // The component goes on the scrolled object itself, not on the list's frame, and is handed the
    // scrollbar and the row template by reference.
    Content* content = scroll->content->gameObject()->template AddComponent<Content>();
    content->scrollBarReference = scroll->verticalScrollbar;
    content->folderTemplateReference = rowTemplate;
    return content;
}

// Makes one tab button. The Tab component beside the toggle knows the panel, the caption and the
// toggle, and hears each change of value; it is bound last, once those three fields are set and
// the toggle is in its group.
Toggle* TabToggle(Transform* bar, const std::string& name, const std::string& key, GameObject* panel,
                  ToggleGroup* group)
{
    GameObject* go = GameObject::Create(name, bar);
    Text* caption = nullptr;
    Toggle* toggle = WindowStyle::MakeTab(go, "", &caption);
    WindowSceneParts::Localize(caption, key);
    toggle->SetGroup(group);
    Tab* tab = go->AddComponent<Tab>();
    tab->panel = panel;
    tab->texto = caption;
    tab->toggle = toggle;
    toggle->onValueChanged.AddPersistentListener(tab, &Tab::OnValueChange);
    return toggle;
}

// A tab's panel under the tab bar, below its toggles.
GameObject* TabPanel(const std::string& name, Transform* tabs)
{
    // The top inset is the tab bar's height plus one grid step, so the panel never covers the
    // toggles.
    GameObject* panel = WindowStyle::Stretched(name, tabs, 0, 0, 0, WindowStyle::kBarHeight + g);
    WindowStyle::Fill(panel, WindowStyle::kPanel);
    return panel;
}

} // namespace

// The returned struct holds plain pointers into the built tree and owns nothing. All seven are set
// by the time it is returned.
ConfigurationWindowParts BuildConfigurationWindow(Transform* parent, Transform* templates)
{
    ConfigurationWindowParts parts;
    GameObject* window = WindowSceneParts::HiddenWindow("WindowConfiguration", parent);
    WindowStyle::Fill(window, WindowStyle::kPanel);
    // Added before the header, because the breadcrumb and the Exit button both take a pointer to
    // it.
    WindowConfiguration* configuration = window->AddComponent<WindowConfiguration>();
    parts.configuration = configuration;

    // Header: breadcrumb on the left, Exit on the right.
    GameObject* header = WindowStyle::TopBand("Header", window->transform(), WindowStyle::kBarHeight);
    WindowStyle::Fill(header, WindowStyle::kChromeDark);
    // The right inset of 24 * g clears the Exit button: that is 20 * g wide and sits 2 * g from
    // the edge, so 2 * g remains between them.
    GameObject* crumbObject = WindowStyle::Stretched("Breadcrumb", header->transform(), 3 * g, 0, 24 * g, 0);
    Text* crumb = WindowStyle::Label(crumbObject, "", WindowStyle::kHeading, TextAnchor::MIDDLE_LEFT,
                                     WindowStyle::kTextOnChrome);
    crumb->raycastTarget = true; // the links take clicks
    crumb->horizontalOverflow = HorizontalWrapMode::WRAP;
    crumb->bestFit = true; // long paths shrink on narrow (portrait) screens, never below the smallest label size
    // Best fit chooses a size between these two bounds, which are cast because they are whole
    // numbers while the style's sizes need not be.
    crumb->bestFitMinSize = static_cast<int>(WindowStyle::kBody);
    crumb->bestFitMaxSize = static_cast<int>(WindowStyle::kHeading);
    BreadcrumbActions* breadcrumb = crumbObject->AddComponent<BreadcrumbActions>();
    breadcrumb->breadcrumb = crumb;
    breadcrumb->key = "vesk_home";
    breadcrumb->windowConfigurationReference = configuration;
    BreadcrumbLinkSelector* links = crumbObject->AddComponent<BreadcrumbLinkSelector>();
    links->breadcrumbActionsReference = breadcrumb;
    links->text = crumb;
    configuration->breadcrumbs = breadcrumb;

    GameObject* exitObject = GameObject::Create("ExitButton", header->transform());
    RectTransform* exitRect = RectTransform::Get(exitObject);
    // Anchors and pivot share the middle of the header's right edge, so the negative x offset
    // below moves the button inwards and its height stays centred on the bar.
    exitRect->anchorMin = exitRect->anchorMax = exitRect->pivot = Vector2(1.0f, 0.5f);
    exitRect->sizeDelta = Vector2(20 * g, WindowStyle::kTouch);
    exitRect->anchoredPosition = Vector2(-2 * g, 0.0f);
    Button* exit = WindowStyle::MakeButton(exitObject, "", WindowStyle::Kind::CHROME);
    WindowSceneParts::Localize(WindowStyle::CaptionOf(exitObject), "vesk_logout");
    exit->onClick.AddPersistentListener(configuration, &WindowConfiguration::ExitButton);

    // The top inset is the header's height plus the same 3 * g margin used on the other sides. The
    // zone panel, the client panel and the tabs are all stretched over this one area, so they
    // overlap and are meant to be shown in turn.
    GameObject* body =
        WindowStyle::Stretched("Body", window->transform(), 3 * g, 3 * g, 3 * g, WindowStyle::kBarHeight + 3 * g);

    // Folder panels and their row templates.
    GameObject* zoneTemplate = FolderTemplate<ZonaFilter>("ZoneFolderTemplate", templates, breadcrumb,
                                                          &BreadcrumbActions::BreadcrumbZoneSelected);
    GameObject* clientTemplate = FolderTemplate<ProyectoFilter>("ClientFolderTemplate", templates, breadcrumb,
                                                                &BreadcrumbActions::BreadcrumbPeopleSelected);

    GameObject* zonePanel = WindowStyle::Stretched("ZoneFolders", body->transform());
    WindowZoneFolder* zoneFolders = zonePanel->AddComponent<WindowZoneFolder>();
    zoneFolders->zoneFolderContentReference = FolderList<ZoneFolderContent>(zonePanel, zoneTemplate, "vesk_zones");
    parts.zoneFolders = zoneFolders;

    GameObject* clientPanel = WindowStyle::Stretched("ClientFolders", body->transform());
    WindowClientFolder* clientFolders = clientPanel->AddComponent<WindowClientFolder>();
    clientFolders->clientFolderContentReference =
        FolderList<ClientFolderContent>(clientPanel, clientTemplate, "vesk_clients");
    parts.clientFolders = clientFolders;

    // Tab bar: three toggles in one exclusive group, the panels below them.
    GameObject* tabsObject = WindowStyle::Stretched("Tabs", body->transform());
    ConfigurationTabs* tabs = tabsObject->AddComponent<ConfigurationTabs>();
    parts.tabs = tabs;
    GameObject* bar = WindowStyle::TopBand("TabBar", tabsObject->transform(), WindowStyle::kBarHeight);
    auto* row = bar->AddComponent<HorizontalLayoutGroup>();
    row->spacing = g;
    // The layout sets the toggles' sizes and expands them, so the three fill the bar at any window
    // width without fixed sizes.
    row->childControlWidth = row->childControlHeight = true;
    row->childForceExpandWidth = row->childForceExpandHeight = true;
    ToggleGroup* group = bar->AddComponent<ToggleGroup>();

    // The three panels come before the toggles, because TabToggle stores the panel in its Tab.
    GameObject* editPanel = TabPanel("WindowEditConfiguration", tabsObject->transform());
    parts.edit = editPanel->AddComponent<WindowEditConfiguration>();
    WindowStyle::TitleBar(editPanel->transform(), "");
    // The caption is found by path, so it depends on the object names TitleBar and Title; the
    // other two panels use the value TitleBar returns.
    WindowSceneParts::Localize(editPanel->transform()->Find("TitleBar/Title")->gameObject()->GetComponent<Text>(),
                               "vesk_configurations");

    GameObject* managementPanel = TabPanel("WindowManagement", tabsObject->transform());
    parts.management = managementPanel->AddComponent<WindowManagement>();
    WindowSceneParts::Localize(WindowStyle::TitleBar(managementPanel->transform(), ""), "vesk_tabManagement");

    GameObject* customPanel = TabPanel("WindowCustomLinesManagement", tabsObject->transform());
    parts.customLines = customPanel->AddComponent<WindowCustomLinesManagement>();
    WindowSceneParts::Localize(WindowStyle::TitleBar(customPanel->transform(), ""), "vesk_customLinesTitle");

    Toggle* edit = TabToggle(bar->transform(), "TabEdit", "vesk_tabEdit", editPanel, group);
    Toggle* management = TabToggle(bar->transform(), "TabManagement", "vesk_tabManagement", managementPanel, group);
    Toggle* customLines =
        TabToggle(bar->transform(), "TabCustomLines", "vesk_tabCustomLines", customPanel, group);
    // Edit is the starting tab. A quiet change does not call the listeners, so the Tab handlers
    // are called by hand with true, false and false to match the toggles.
    edit->SetIsOnWithoutNotify(true);
    // Captions styled for the starting state (the toggles change quietly here).
    edit->gameObject()->GetComponent<Tab>()->OnValueChange(true);
    management->gameObject()->GetComponent<Tab>()->OnValueChange(false);
    customLines->gameObject()->GetComponent<Tab>()->OnValueChange(false);
    tabs->toggleEditWindow = edit;
    tabs->toggleManagementWindow = management;
    tabs->toggleCustomLinesWindow = customLines;
    // Besides filling the panel, this call writes references into the management window and into
    // tabs, so both must exist by now. The filter component it returns is the one piece the
    // configuration window keeps from it.
    configuration->filtersOnlineDropdown = BuildManagementPanel(parts.management, tabs, templates);

    // These fields take the GameObjects, which can be shown and hidden as a whole, while parts
    // carries the components on them.
    configuration->zoneFolders = zonePanel;
    configuration->peopleFolders = clientPanel;
    configuration->tabs = tabsObject;
    configuration->tabsEdit = editPanel;
    configuration->tabsManagement = managementPanel;
    return parts;
}
