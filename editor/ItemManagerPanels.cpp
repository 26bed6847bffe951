/*
 * Assembles the item manager's widgets under one root transform and leaves pointers to them in
 * ItemManager's fields, so the manager's operations can reach them later. Clicks and slider moves
 * go back to the manager or the colour picker through listeners. The listeners hold the plain
 * `items` pointer, so the manager has to live as long as the widgets can be used. Build order
 * matters, because siblings created or placed later lie over earlier ones.
 */
#include "editor/ItemManagerPanels.h"

#include "editor/ItemManager.h"
#include "editor/SceneParts.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorPicker.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "services/look/WindowStyle.h"

using namespace SceneParts;

namespace {

// The layout unit: offsets and sizes below are written as multiples of it, except for the touch
// height and the bar height.
constexpr float g = WindowStyle::kGrid;

// Offsets count from the right edge. The delete button spans -23g to -g and the duplicate button
// ends at -24g, which leaves a gap of one g between them. Both pointers are stored because
// BuildItemManagerPanels reorders the buttons afterwards.
void BuildItemButtons(Transform* root, ItemManager* items)
{
    // The height offset leaves room for one row of touch height below the buttons, with 2g under
    // it and 2g over it.
    auto button = [&](const std::string& name, const std::string& key, float x) {
        return CaptionButton(WindowStyle::Placed(name, root, Vector2(1.0f, 0.0f), Vector2(x, 2 * g + WindowStyle::kTouch + 2 * g),
                                                 Vector2(22 * g, WindowStyle::kTouch)),
                             key, WindowStyle::Kind::CHROME);
    };
    Button* remove = button("DeleteItemButton", "vesk_deleteItem", -g);
    Button* duplicate = button("DuplicateItemButton", "vesk_duplicateItem", -24 * g);
    items->deleteItemButton = remove;
    items->duplicateItemButton = duplicate;
    remove->onClick.AddListener([items] { items->OpenDeleteConfirmationPanel(); });
    duplicate->onClick.AddListener([items] { items->DuplicateItem(); });
}

// The colour picker at `y` of the edit panel: the swatch on top, then one
// row a channel with its localized name and a 0 to 1 slider that sets it.
void BuildColourPicker(Transform* panel, float y, ItemManager* items)
{
    // The height of 19g is the sum of its parts: 3g of swatch, a gap of 1g and three rows of 5g.
    // Another channel row needs 5g more.
    GameObject* colour = WindowStyle::Placed("ColorPickerContainer", panel, Vector2(0.0f, 1.0f), Vector2(2 * g, y),
                                             Vector2(44 * g, 19 * g));
    ColorPicker* picker = colour->AddComponent<ColorPicker>();
    items->colorPickerContainer = colour;
    items->colorPicker = picker;
    items->colourSwatch = WindowStyle::Fill(
        WindowStyle::Placed("Swatch", colour->transform(), Vector2(0.0f, 1.0f), Vector2(0.0f), Vector2(44 * g, 3 * g)),
        Vector4(1.0f));
    // One table row a channel, so a single loop can build all three. `slider` points at the
    // manager's field to fill, and `set` is the picker's setter for that channel.
    struct Channel {
        const char* name;
        const char* key;
        Ref<Slider>* slider;
        void (ColorPicker::*set)(float);
    };
    const Channel channels[] = {{"Red", "vesk_red", &items->redSlider, &ColorPicker::SetRed},
                                {"Green", "vesk_green", &items->greenSlider, &ColorPicker::SetGreen},
                                {"Blue", "vesk_blue", &items->blueSlider, &ColorPicker::SetBlue}};
    // Rows start at -4g, -9g and -14g, so the last one ends at -19g, the container's lower edge.
    float row = -4 * g;
    for (const Channel& channel : channels) {
        Localized(WindowStyle::Placed(std::string(channel.name) + "Label", colour->transform(), Vector2(0.0f, 1.0f),
                                      Vector2(0.0f, row), Vector2(12 * g, 5 * g)),
                  channel.key);
        Slider* slider = WindowStyle::MakeSlider(WindowStyle::Placed(std::string(channel.name) + "Slider", colour->transform(),
                                                                     Vector2(0.0f, 1.0f), Vector2(12 * g, row),
                                                                     Vector2(32 * g, 5 * g)),
                                                 0.0f, 1.0f, false);
        *channel.slider = slider;
        // The setter is copied into the listener because `channels` is a local array that is gone
        // when this function returns. A reference to `channel` would dangle by the first slider
        // move.
        slider->onValueChanged.AddListener([picker, set = channel.set](float v) { (picker->*set)(v); });
        row -= 5 * g;
    }
    // Listening to the picker covers the three channels with one listener. The colour it passes is
    // ignored, as ShowPickerColour takes no argument.
    picker->onValueChanged.AddListener([items](Vector4) { items->ShowPickerColour(); });
}

// Rows are laid from top to bottom with `y` as a running offset that the two lambdas move down, so
// the order of the calls is the order on screen. A row inserted in between shifts those after it,
// and the fixed panel height of 96g has to hold them all.
void BuildEditPanel(Transform* root, ItemManager* items)
{
    GameObject* panel = WindowStyle::Placed("ItemEditPanel", root, Vector2(1.0f, 1.0f), Vector2(-g, -WindowStyle::kBarHeight - g),
                                            Vector2(48 * g, 96 * g));
    WindowStyle::Fill(panel, WindowStyle::kPanel, true);
    Bind(WindowStyle::TitleBar(panel->transform(), ""), "vesk_editItem");
    float y = -8 * g;
    // Takes 3g and moves `y` by just that, so the field that follows touches its label. An empty
    // key gives a plain label without text, used for the parameter names, which have no fixed key
    // here.
    auto label = [&](const std::string& name, const std::string& key) {
        GameObject* go = WindowStyle::Placed(name, panel->transform(), Vector2(0.0f, 1.0f), Vector2(2 * g, y), Vector2(44 * g, 3 * g));
        y -= 3 * g;
        return key.empty() ? WindowStyle::Label(go, "") : Localized(go, key);
    };
    // The field is 5g tall but `y` moves 6g, which leaves 1g before the next row.
    auto field = [&](const std::string& name, bool numeric) {
        InputField* f = WindowStyle::MakeInputField(
            WindowStyle::Placed(name, panel->transform(), Vector2(0.0f, 1.0f), Vector2(2 * g, y), Vector2(44 * g, 5 * g)));
        if (numeric)
            f->textComponent->alignment = TextAnchor::MIDDLE_RIGHT; // numbers sit right
        y -= 6 * g;
        return f;
    };
    label("NameLabel", "vesk_itemName");
    items->nameInputField = field("NameInputField", false);
    label("DescriptionLabel", "vesk_itemDescription");
    items->descriptionInputField = field("DescriptionInputField", false);
    // Pointers to the manager's fields, so the loop can fill the numbered members by index. Both
    // arrays must keep the same order, since index i pairs a name with its input.
    Ref<Text>* names[] = {&items->parameter0NameText, &items->parameter1NameText, &items->parameter2NameText,
                          &items->parameter3NameText};
    Ref<InputField>* fields[] = {&items->parameter0InputField, &items->parameter1InputField,
                                 &items->parameter2InputField, &items->parameter3InputField};
    // Each pass uses 9g, 3 for the name and 6 for the field, so the four parameters run from -26g
    // to -62g.
    for (int i = 0; i < 4; ++i) {
        *names[i] = label("Parameter" + std::to_string(i) + "NameText", "");
        *fields[i] = field("Parameter" + std::to_string(i) + "InputField", true);
    }
    GameObject* check = WindowStyle::Placed("ParameterCheckBox", panel->transform(), Vector2(0.0f, 1.0f), Vector2(2 * g, y),
                                            Vector2(5 * g, 5 * g));
    items->parameterCheckBox = WindowStyle::MakeCheck(check);
    y -= 6 * g;
    // The picker does not move `y`, so it and the 3D-text field both start at -68g and take the
    // same space in the panel.
    BuildColourPicker(panel->transform(), y, items);
    items->text3DInputField = field("Text3DInputField", false);

    Button* ok = CaptionButton(WindowStyle::Placed("OkButton", panel->transform(), Vector2(1.0f, 0.0f), Vector2(-2 * g, 2 * g),
                                                   Vector2(20 * g, WindowStyle::kTouch)),
                               "vesk_accept", WindowStyle::Kind::PRIMARY);
    Button* cancel = CaptionButton(WindowStyle::Placed("CancelButton", panel->transform(), Vector2(0.0f, 0.0f), Vector2(2 * g, 2 * g),
                                                       Vector2(20 * g, WindowStyle::kTouch)),
                                   "vesk_cancel", WindowStyle::Kind::CHROME);
    ok->onClick.AddListener([items] { items->SaveEditedItem(); });
    cancel->onClick.AddListener([items] { items->CancelEditedItem(); });
    items->itemEditPanel = panel;
    // Hidden last, once its children and listeners are in place; building it does not open it.
    panel->SetActive(false);
}

// The lock panel is not made here, only handed to the manager together with the confirmation. The
// yes button spans -23g to -3g from the right edge and the no button ends at -25g, so 2g separate
// them.
void BuildDeleteConfirmation(Transform* root, ItemManager* items, GameObject* lockPanel)
{
    GameObject* panel = WindowStyle::Centered("DeleteConfirmationPanel", root, 70 * g, 30 * g);
    WindowStyle::Fill(panel, WindowStyle::kPanel, true);
    Localized(WindowStyle::Stretched("Text", panel->transform(), 3 * g, 10 * g, 3 * g, 3 * g), "vesk_deleteItemConfirm",
              WindowStyle::kLabel, TextAnchor::UPPER_LEFT);
    Button* yes = CaptionButton(WindowStyle::Placed("YesButton", panel->transform(), Vector2(1.0f, 0.0f), Vector2(-3 * g, 3 * g),
                                                    Vector2(20 * g, WindowStyle::kTouch)),
                                "vesk_delete", WindowStyle::Kind::DANGER);
    Button* no = CaptionButton(WindowStyle::Placed("NoButton", panel->transform(), Vector2(1.0f, 0.0f), Vector2(-25 * g, 3 * g),
                                                   Vector2(20 * g, WindowStyle::kTouch)),
                               "vesk_cancel", WindowStyle::Kind::CHROME);
    yes->onClick.AddListener([items] { items->DeleteItem(); });
    no->onClick.AddListener([items] { items->CloseDeleteConfirmationPanel(); });
    items->deleteConfirmationPanel = panel;
    items->lockEditorPanel = lockPanel;
    panel->SetActive(false);
}

} // namespace

// The builders for the buttons and the edit panel must run before the loop, which reads the
// pointers they store. The lock's index is read afresh for each of the three, because inserting a
// sibling before it moves the lock up by one. All of them need the lock to be a child of the same
// `root`.
void BuildItemManagerPanels(Transform* root, ItemManager* items, GameObject* lockPanel)
{
    BuildItemButtons(root, items);
    BuildEditPanel(root, items);
    // Below the lock, which covers them while a confirmation is open.
    for (Transform* t : {items->deleteItemButton->transform(), items->duplicateItemButton->transform(),
                         items->itemEditPanel->transform()})
        t->SetSiblingIndex(lockPanel->transform()->GetSiblingIndex());
    // Built after the reordering, so the confirmation stays behind the lock in sibling order and
    // is drawn over it.
    BuildDeleteConfirmation(root, items, lockPanel);
}
