/*
 * Builds the two list columns, the two row templates and the three boxes of the custom lines panel
 * in code, and stores the parts the window later needs in its fields. Small helpers make a button,
 * a row, a column or a box; BuildCustomLinesWindow calls them in turn and wires the clicks.
 * Actions that do not depend on a line are wired here as persistent listeners, while those for a
 * chosen line are added by the window when a row or menu is set up.
 */
#include "windows/customlines/CustomLinesWindowBuilder.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "services/look/WindowStyle.h"
#include "windows/customlines/CustomLineEntry.h"
#include "windows/customlines/WindowCustomLinesManagement.h"
#include "windows/scenes/WindowSceneParts.h"

#include <string>

namespace {

constexpr float g = WindowStyle::kGrid;
using Window = WindowCustomLinesManagement;

// The button is made with an empty caption, and its label is then tied to `key`, so the text comes
// from the localization.
Button* CaptionButton(GameObject* go, const std::string& key, WindowStyle::Kind kind)
{
    Button* button = WindowStyle::MakeButton(go, "", kind);
    WindowSceneParts::Localize(WindowStyle::CaptionOf(go), key);
    return button;
}

Button* RowButton(Transform* row, const std::string& name, const std::string& key, WindowStyle::Kind kind)
{
    GameObject* go = GameObject::Create(name, row);
    RectTransform::Get(go);
    LayoutElement* element = go->AddComponent<LayoutElement>();
    element->flexibleWidth = 0.0f; // sized from its caption
    return CaptionButton(go, key, kind);
}

// Makes a row that the window copies once per line. The row's buttons get no click action here,
// because the line they act on is known only when a copy is made.
GameObject* EntryTemplate(const std::string& name, Transform* templates, const std::string& loadKey)
{
    GameObject* row = GameObject::Create(name, templates);
    RectTransform::Get(row)->sizeDelta = Vector2(900.0f, WindowStyle::kRowHeight);
    WindowStyle::Fill(row, WindowStyle::kPanelLine);
    LayoutElement* element = row->AddComponent<LayoutElement>();
    element->minHeight = element->preferredHeight = WindowStyle::kRowHeight;
    auto* layout = row->AddComponent<HorizontalLayoutGroup>();
    // The casts cut each padding to a whole number: with a g of 5, the values would be 10, 5, 2
    // and 2.
    layout->padding = RectOffset{static_cast<int>(2 * g), static_cast<int>(g), static_cast<int>(g / 2),
                                 static_cast<int>(g / 2)};
    layout->spacing = g;
    layout->childControlWidth = layout->childControlHeight = true;
    // Without forced expansion, spare width goes by flexibleWidth alone, which is 1 for the name
    // and 0 for the buttons; the name stretches and the buttons keep their caption's width.
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = true;

    CustomLineEntry* entry = row->AddComponent<CustomLineEntry>();
    GameObject* label = GameObject::Create("Name", row->transform());
    RectTransform::Get(label);
    entry->nameText = WindowStyle::Label(label, "", WindowStyle::kLabel);
    // A long name breaks into further lines inside its label and does not run over the buttons.
    entry->nameText->horizontalOverflow = HorizontalWrapMode::WRAP;
    LayoutElement* labelSize = label->AddComponent<LayoutElement>();
    labelSize->minWidth = 10 * g;
    labelSize->preferredWidth = 30 * g;
    labelSize->flexibleWidth = 1.0f;
    entry->uploadButton = RowButton(row->transform(), "LoadButton", loadKey, WindowStyle::Kind::PRIMARY);
    entry->editButton = RowButton(row->transform(), "EditButton", "vesk_customLineRename", WindowStyle::Kind::CHROME);
    entry->deleteButton = RowButton(row->transform(), "DeleteButton", "vesk_delete", WindowStyle::Kind::DANGER);
    return row;
}

// One list column: heading, scroll list, bulk button at its foot.
Transform* Column(Transform* panel, const std::string& name, float anchorMin, float anchorMax,
                  const std::string& headingKey, const std::string& buttonKey, Ref<Button>& bulk)
{
    // The anchors give the column its share of the panel's width: 0 to 0.5 is the left half, 0.5
    // to 1 the right half.
    GameObject* column = GameObject::Create(name, panel);
    RectTransform* rt = RectTransform::Get(column);
    rt->anchorMin = Vector2(anchorMin, 0.0f);
    rt->anchorMax = Vector2(anchorMax, 1.0f);
    // An inset of 2g on both sides leaves 4g between the two columns; the top also stays clear of
    // the bar's height.
    rt->SetOffsetMin(Vector2(2 * g, 2 * g));
    rt->SetOffsetMax(Vector2(-2 * g, -(WindowStyle::kBarHeight + 2 * g)));

    GameObject* heading = WindowStyle::TopBand("Heading", column->transform(), 5 * g);
    WindowSceneParts::Localize(WindowStyle::Label(heading, "", WindowStyle::kHeading), headingKey);

    // The list leaves 6g at the top, which is the heading's 5g and a gap of g, and at the foot the
    // bulk button's height and a gap of 2g.
    GameObject* listObject =
        WindowStyle::Stretched("List", column->transform(), 0, WindowStyle::kTouch + 2 * g, 0, 6 * g);
    ScrollRect* scroll = WindowStyle::MakeScrollList(listObject);

    GameObject* buttonObject = GameObject::Create(name + "BulkButton", column->transform());
    RectTransform* brt = RectTransform::Get(buttonObject);
    // Both anchors and the pivot sit in the bottom right corner, so sizeDelta is the button's full
    // size and it grows up and to the left.
    brt->anchorMin = brt->anchorMax = brt->pivot = Vector2(1.0f, 0.0f);
    brt->sizeDelta = Vector2(24 * g, WindowStyle::kTouch);
    bulk = CaptionButton(buttonObject, buttonKey, WindowStyle::Kind::PRIMARY);
    // The rows' parent is the scroll list's content, not the column, so this is what the window
    // keeps as its container.
    return scroll->content->gameObject()->transform();
}

// A button at the body's bottom edge; `fromRight` counts places from the right.
Button* FooterButton(Transform* body, const std::string& name, const std::string& key, int fromRight,
                     WindowStyle::Kind kind)
{
    GameObject* go = GameObject::Create(name, body);
    RectTransform* rt = RectTransform::Get(go);
    rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(1.0f, 0.0f);
    rt->sizeDelta = Vector2(20 * g, WindowStyle::kTouch);
    // A place is 22g wide for a button of 20g, which leaves a gap of 2g: place 0 touches the right
    // edge, place 1 starts 22g to its left.
    rt->anchoredPosition = Vector2(-fromRight * 22 * g, 0.0f);
    return CaptionButton(go, key, kind);
}

// Returns the whole box, which is what gets shown and hidden, and puts the inner frame for its
// contents in `*body`.
GameObject* Menu(Transform* panel, const std::string& name, const std::string& titleKey, Transform** body)
{
    GameObject* menu = WindowStyle::Stretched(name, panel);
    *body = WindowSceneParts::DialogFrame(menu, titleKey)->transform();
    return menu;
}

} // namespace

void BuildCustomLinesWindow(WindowCustomLinesManagement* window, Transform* templates)
{
    Transform* panel = window->transform();
    window->localEntriesContainer = Column(panel, "Local", 0.0f, 0.5f, "vesk_customLineLocal", "vesk_uploadAll",
                                           window->uploadAllButton);
    window->remoteEntriesContainer = Column(panel, "Server", 0.5f, 1.0f, "vesk_customLineRemote", "vesk_downloadAll",
                                            window->downloadAllButton);
    // Column has filled in both bulk buttons by now, so these lines must stay below the two calls.
    window->uploadAllButton->onClick.AddPersistentListener(window, &Window::UploadAll);
    window->downloadAllButton->onClick.AddPersistentListener(window, &Window::DownloadAll);
    window->localCustomLineEntryPrefab = EntryTemplate("LocalCustomLineTemplate", templates, "vesk_upload");
    window->remoteCustomLineEntryPrefab = EntryTemplate("RemoteCustomLineTemplate", templates, "vesk_download");

    // Rename: a name field; accepting a local rename also closes the menu.
    Transform* body = nullptr;
    GameObject* rename = Menu(panel, "RenameMenu", "vesk_customLineRename", &body);
    GameObject* fieldObject = WindowStyle::TopBand("RenameInput", body, WindowStyle::kTouch, 2 * g);
    InputField* field = WindowStyle::MakeInputField(fieldObject);
    window->renameMenu = rename;
    window->renameInput = field;
    window->confirmRenameButton = FooterButton(body, "ConfirmButton", "vesk_accept", 0, WindowStyle::Kind::PRIMARY);
    // Being persistent, this listener outlasts the RemoveAllListeners in OpenRenameMenu, so a
    // click both closes the menu and runs the rename added for the chosen line.
    window->confirmRenameButton->onClick.AddPersistentListener(window, &Window::CloseRenameMenu);
    FooterButton(body, "CancelButton", "vesk_cancel", 1, WindowStyle::Kind::CHROME)
        ->onClick.AddPersistentListener(window, &Window::CloseRenameMenu);
    // Hidden once it is filled; OpenRenameMenu shows it again.
    rename->SetActive(false);

    GameObject* remove = Menu(panel, "DeleteMenu", "vesk_delete", &body);
    GameObject* question = WindowStyle::TopBand("Question", body, 8 * g, 2 * g);
    WindowSceneParts::Localize(WindowStyle::Label(question, "", WindowStyle::kLabel), "vesk_customLineDeleteConfirm");
    window->deleteMenu = remove;
    // No closing listener here, unlike the rename button: the window closes this menu itself once
    // the deletion has succeeded, so a failed one leaves it open.
    window->confirmDeleteButton = FooterButton(body, "ConfirmButton", "vesk_delete", 0, WindowStyle::Kind::DANGER);
    FooterButton(body, "CancelButton", "vesk_cancel", 1, WindowStyle::Kind::CHROME)
        ->onClick.AddPersistentListener(window, &Window::CloseDeleteMenu);
    remove->SetActive(false);

    GameObject* warning = Menu(panel, "RenameWarningWindow", "vesk_customLineRenameWarning", &body);
    GameObject* list = WindowStyle::Stretched("Text", body, 2 * g, WindowStyle::kTouch + 2 * g, 2 * g, 2 * g);
    // Starts empty; RenameAnswer writes one entry per renamed line, read from the top left corner
    // down.
    window->renameWarningText = WindowStyle::Label(list, "", WindowStyle::kLabel, TextAnchor::UPPER_LEFT);
    window->renameWarningText->horizontalOverflow = HorizontalWrapMode::WRAP;
    window->renameWarningWindow = warning;
    FooterButton(body, "CloseButton", "vesk_accept", 0, WindowStyle::Kind::PRIMARY)
        ->onClick.AddPersistentListener(window, &Window::CloseRenameWarning);
    warning->SetActive(false);
}
