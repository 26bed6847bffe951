/*
 * Builds the custom-line part of the editor's UI in code and hands it to the ItemManager.
 * BuildCustomLineControls adds a toggle and a scroll list to catalogue category 6, makes the row
 * and placeholder models, and creates two hidden windows, one for naming a line and one for
 * confirming a delete. It stores the parts in ItemManager fields, then adds listeners that forward
 * to ItemManager's methods, so this code decides layout and wiring only. Sizes are mostly
 * multiples of the grid unit g.
 */
#include "editor/CustomLinesBuilder.h"

#include "editor/CategoryManager.h"
#include "editor/CustomLineUIButton.h"
#include "editor/ItemManager.h"
#include "editor/SceneParts.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "services/look/WindowStyle.h"

#include <string>

using namespace SceneParts;

namespace {

constexpr float g = WindowStyle::kGrid;

// Minimum and preferred width are equal, so the element keeps `width` when `flexible` is 0; a
// positive value lets it take spare width.
LayoutElement* Sized(GameObject* go, float width, float flexible)
{
    LayoutElement* element = go->AddComponent<LayoutElement>();
    element->minWidth = element->preferredWidth = width;
    element->flexibleWidth = flexible;
    return element;
}

Button* RowButton(Transform* row, const std::string& name, const std::string& key, WindowStyle::Kind kind)
{
    GameObject* go = GameObject::Create(name, row);
    RectTransform::Get(go);
    go->AddComponent<LayoutElement>()->flexibleWidth = 0.0f; // sized from its caption
    return CaptionButton(go, key, kind);
}

// A row's height: the name over its icon, Rename and Delete, each a touch
// target tall, so that six rows fill the sub-panel.
constexpr float kRowHeight = 2 * WindowStyle::kTouch + 1.5f * g;

// The row model: the line's name on the main button across the row, and
// below it the device or server icon, Rename and Delete.
GameObject* BuildRowModel(Transform* container)
{
    GameObject* row = GameObject::Create("CustomLineRow", container);
    // The height is half a g above the name, a touch target, half a g between, another touch
    // target and half a g below: two targets plus 1.5 g.
    RectTransform::Get(row)->sizeDelta = Vector2(44 * g, kRowHeight);
    LayoutElement* height = row->AddComponent<LayoutElement>();
    height->minHeight = height->preferredHeight = kRowHeight;
    WindowStyle::Fill(row, WindowStyle::kPanelLine);
    CustomLineUIButton* ui = row->AddComponent<CustomLineUIButton>();

    GameObject* main = WindowStyle::Placed("MainButton", row->transform(), Vector2(0.5f, 1.0f), Vector2(0.0f, -g / 2),
                                           Vector2(0.0f, WindowStyle::kTouch));
    // Stretched anchors make the width relative to the row, so sizeDelta is set again below: -g
    // leaves half a g free on each side, or 43 g in a row of 44 g.
    RectTransform::Get(main)->anchorMin = Vector2(0.0f, 1.0f);
    RectTransform::Get(main)->anchorMax = Vector2(1.0f, 1.0f);
    RectTransform::Get(main)->sizeDelta = Vector2(-g, WindowStyle::kTouch);
    ui->button = WindowStyle::MakeButton(main, "", WindowStyle::Kind::ROW);
    // The caption stays empty until CustomLineUIButton::SetData writes the line's name into it.
    ui->labelText = WindowStyle::CaptionOf(main);
    ui->labelText->alignment = TextAnchor::MIDDLE_LEFT;

    GameObject* bar = WindowStyle::Placed("Buttons", row->transform(), Vector2(0.5f, 0.0f), Vector2(0.0f, g / 2),
                                          Vector2(0.0f, WindowStyle::kTouch));
    RectTransform::Get(bar)->anchorMin = Vector2(0.0f, 0.0f);
    RectTransform::Get(bar)->anchorMax = Vector2(1.0f, 0.0f);
    RectTransform::Get(bar)->sizeDelta = Vector2(-g, WindowStyle::kTouch);
    auto* layout = bar->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = g;
    layout->childControlWidth = layout->childControlHeight = true;
    // Without forced expansion only a child with flexible width grows. That is the Gap, which
    // pushes Rename and Delete to the right end.
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = true;
    // Returns the slot, not the coloured square inside it, so that hiding an icon also frees its 3
    // g in the bar. CustomLineUIButton::SetButtonIcons shows one of the two.
    auto icon = [&](const std::string& name, Vector4 color) {
        GameObject* go = GameObject::Create(name, bar->transform());
        RectTransform::Get(go);
        Sized(go, 3 * g, 0.0f);
        WindowStyle::Fill(WindowStyle::Centered("Icon", go->transform(), 2 * g, 2 * g), color);
        return go;
    };
    ui->localButtons = icon("LocalButtons", WindowStyle::kChrome);
    ui->remoteButtons = icon("RemoteButtons", WindowStyle::kAccent);
    GameObject* gap = GameObject::Create("Gap", bar->transform());
    RectTransform::Get(gap);
    Sized(gap, 0.0f, 1.0f);
    ui->editButton = RowButton(bar->transform(), "EditButton", "vesk_customLineRename", WindowStyle::Kind::CHROME);
    ui->deleteButton = RowButton(bar->transform(), "DeleteButton", "vesk_delete", WindowStyle::Kind::DANGER);
    return row;
}

// A placeholder: one row's slot in the open sub-panel, behind the row.
GameObject* BuildPlaceholderModel(Transform* container)
{
    GameObject* dummy = GameObject::Create("CustomLinePlaceholder", container);
    RectTransform::Get(dummy);
    LayoutElement* height = dummy->AddComponent<LayoutElement>();
    // Must equal the row's height, or the slots would drift out of step with the rows in front.
    height->minHeight = height->preferredHeight = kRowHeight;
    WindowStyle::Fill(dummy, WindowStyle::kPanelLine);
    return dummy;
}

// `right` is the distance from the window's right edge to the button's. At 20 g wide, a button at
// 3 g reaches to 23 g, so one at 25 g stands 2 g to its left.
Button* BottomButton(Transform* window, const std::string& name, float right, const std::string& key,
                     WindowStyle::Kind kind)
{
    return CaptionButton(WindowStyle::Placed(name, window, Vector2(1.0f, 0.0f), Vector2(-right, 3 * g),
                                             Vector2(20 * g, WindowStyle::kTouch)),
                         key, kind);
}

// Carries the parts out of BuildNameWindow so that the caller can store and wire them.
struct NameWindow {
    GameObject* window;
    InputField* name;
    Button* save;
    Button* rename;
    Button* close;
};

NameWindow BuildNameWindow(Transform* root)
{
    NameWindow w{};
    w.window = WindowStyle::Centered("CustomLinePanel", root, 70 * g, 30 * g);
    WindowStyle::Fill(w.window, WindowStyle::kPanel, true);
    Bind(WindowStyle::TitleBar(w.window->transform(), ""), "vesk_customLineName");
    w.close = WindowStyle::MakeButton(WindowStyle::Placed("CloseButton", w.window->transform(), Vector2(1.0f, 1.0f),
                                                          Vector2(-g, -g), Vector2(WindowStyle::kTouch, WindowStyle::kTouch)),
                                      "X", WindowStyle::Kind::CHROME);
    w.name = WindowStyle::MakeInputField(WindowStyle::Placed("NameInputField", w.window->transform(), Vector2(0.0f, 1.0f),
                                                             Vector2(3 * g, -11 * g), Vector2(64 * g, 6 * g)));
    // Save and Rename take the same place, so only one can be visible at a time; ItemManager
    // receives each as a separate object.
    w.save = BottomButton(w.window->transform(), "SaveButton", 3 * g, "vesk_save", WindowStyle::Kind::PRIMARY);
    w.rename = BottomButton(w.window->transform(), "RenameButton", 3 * g, "vesk_customLineRename",
                            WindowStyle::Kind::PRIMARY);
    w.window->SetActive(false);
    return w;
}

} // namespace

// The catalogue must already carry a CategoryManager, and `items` must outlive these controls,
// since each listener holds it as a plain pointer.
void BuildCustomLineControls(Transform* root, GameObject* catalogue, Transform* modelContainer, ItemManager* items)
{
    CategoryManager* categories = catalogue->GetComponent<CategoryManager>();
    // A reference to the manager's own list, not a copy, so the entries added below are registered
    // there.
    std::vector<Ref<GameObject>>& category = *categories->Category(6);

    // The add toggle at the top of the category, the list below it.
    GameObject* addObject = WindowStyle::Placed("AddCustomLineToggle", catalogue->transform(), Vector2(0.0f, 1.0f),
                                                Vector2(0.0f, -WindowStyle::kTouch - g),
                                                Vector2(46 * g, WindowStyle::kTouch));
    Text* addCaption = nullptr;
    Toggle* add = WindowStyle::MakeTab(addObject, "", &addCaption);
    if (addCaption)
        Bind(addCaption, "vesk_customLineSave");
    // The toggle ends 2 * kTouch + g below the top, so starting the list at 2 * (kTouch + g)
    // leaves a gap of g.
    GameObject* listObject = WindowStyle::Stretched("CustomLineList", catalogue->transform(), 0, 0, 0,
                                                    2 * (WindowStyle::kTouch + g));
    ScrollRect* list = WindowStyle::MakeScrollList(listObject);
    // The placeholders stand in the viewport behind the rows.
    Transform* viewport = list->viewport->gameObject()->transform();
    // Parented to the viewport and not to the content, so the slots stay still while the rows
    // scroll; the first sibling is drawn first.
    GameObject* slots = WindowStyle::Stretched("CustomLinePlaceholders", viewport);
    slots->transform()->SetSiblingIndex(0);
    auto* column = slots->AddComponent<VerticalLayoutGroup>();
    column->padding = RectOffset{static_cast<int>(g), static_cast<int>(g), static_cast<int>(g), static_cast<int>(g)};
    column->spacing = g;
    column->childControlWidth = column->childControlHeight = true;
    column->childForceExpandWidth = true;
    column->childForceExpandHeight = false;
    // As direct children of the catalogue they are hidden by CategoryManager::HideAll, and as
    // entries of this list they are shown again by SetItemButtons(6).
    category.emplace_back(addObject);
    category.emplace_back(listObject);
    addObject->SetActive(false);
    listObject->SetActive(false);

    items->addCustomLineToggle = add;
    // Rows belong in the scrolling content; uiItemGroup below is the fixed column of slots.
    items->customLineCategoryGroup = list->content->gameObject();
    items->customLineUIButtonPrefab = BuildRowModel(modelContainer);
    items->uiDummyPrefab = BuildPlaceholderModel(modelContainer);
    items->uiItemGroup = slots;

    const NameWindow name = BuildNameWindow(root);
    items->customLinePanel = name.window;
    items->newCustomLineNameInput = name.name;
    items->customLineSaveButton = name.save->gameObject();
    items->customLineEditButton = name.rename->gameObject();

    GameObject* confirm = WindowStyle::Centered("ConfirmDeleteCustomLineWindow", root, 70 * g, 30 * g);
    WindowStyle::Fill(confirm, WindowStyle::kPanel, true);
    Localized(WindowStyle::Stretched("Text", confirm->transform(), 3 * g, 10 * g, 3 * g, 3 * g),
              "vesk_customLineDeleteConfirm", WindowStyle::kLabel, TextAnchor::UPPER_LEFT);
    Button* yes = BottomButton(confirm->transform(), "ConfirmButton", 3 * g, "vesk_delete", WindowStyle::Kind::DANGER);
    Button* no = BottomButton(confirm->transform(), "CancelButton", 25 * g, "vesk_cancel", WindowStyle::Kind::CHROME);
    confirm->SetActive(false);
    items->confirmDeleteCustomLineWindow = confirm;

    // The event reports both states of the toggle; only switching it on starts a new line.
    add->onValueChanged.AddListener([items](bool on) {
        if (on)
            items->CreateCustomLineButtonPressed();
    });
    name.save->onClick.AddListener([items] { items->SaveNewCustomLine(); });
    name.rename->onClick.AddListener([items] { items->EditCustomLine(); });
    name.close->onClick.AddListener([items] { items->CloseCumtomLineWindow(); });
    yes->onClick.AddListener([items] { items->ConfirmDeleteCustomLine(); });
    no->onClick.AddListener([items] { items->CloseDeleteCustomLineConfirmationPanel(); });
    // Opening the category also tells ItemManager that the sub-panel is open. Without a Category6
    // child or its button, this step is skipped.
    if (Transform* open = catalogue->transform()->Find("Category6"))
        if (Button* button = open->gameObject()->GetComponent<Button>())
            button->onClick.AddListener([items] { items->SetInCustomLineSubpanel(true); });
    if (Button* back = categories->backButton ? categories->backButton->GetComponent<Button>() : nullptr)
        back->onClick.AddListener([items] {
            // Back is shown for every category, so it closes the sub-panel only when that is the
            // one open.
            if (items->InCustomLineSubpanel())
                items->SetInCustomLineSubpanel(false);
        });
}
