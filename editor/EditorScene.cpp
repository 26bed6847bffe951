/*
 * Builds the whole editor scene in code: first the floor, the cameras and the item templates, then
 * the canvas with its bars and panels, and last the components that run it. BuildEditorScene calls
 * the helpers above it, which either return their widgets or write them straight into the item or
 * print manager. The components sit on one object that stays inactive until their fields are
 * filled and the listeners are added, so none of them starts half wired. The listeners hold plain
 * pointers to components and widgets, so both must live as long as the controls that call them.
 * Under the canvas root, sibling order decides what covers what, and some parts are moved after
 * they are built to get that order right.
 */
#include "editor/EditorScene.h"

#include "editor/CameraEditor.h"
#include "editor/CategoryManager.h"
#include "editor/CustomLinesBuilder.h"
#include "editor/FloorBuilder.h"
#include "editor/GeneralManager.h"
#include "editor/GridOverlay.h"
#include "editor/ItemManager.h"
#include "editor/ItemManagerPanels.h"
#include "editor/LoadImageButton.h"
#include "editor/SceneParts.h"
#include "editor/SetMapSizeFromReference.h"
#include "editor/SettingsPanelLoad.h"
#include "editor/items/ItemCatalogue.h"
#include "editor/items/ItemModelRegistry.h"
#include "editor/BillboardBehaviour.h"
#include "editor/print/Print3DManager.h"
#include "editor/print/PrintCoverWorldButtonBehaviour.h"
#include "editor/print/SelectExportPathButton.h"
#include "engine/physics/BoxCollider.h"
#include "engine/io/FileDialog.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/render/Material.h"
#include "engine/render/PrimitiveFactory.h"
#include "engine/render/Texture.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "services/look/WindowStyle.h"

#include <array>
#include <functional>

using namespace SceneParts;

namespace {

// The grid step. Sizes and offsets below are multiples of it, often combined with kTouch, so
// neighbouring controls have to be recalculated together when one of them changes.
constexpr float g = WindowStyle::kGrid;

// The caption of a control in the editor's narrow columns and bars: at body
// size throughout, so that a row of controls reads as one.
void SmallCaption(GameObject* control)
{
    // Works on the Text components the control has at this moment, so it must be called after the
    // caption is made. Both sizes are set so that a caption fitted to its box is capped at the
    // same size as a fixed one.
    for (Text* caption : control->GetComponentsInChildren<Text>()) {
        caption->fontSize = WindowStyle::kBody;
        caption->bestFitMaxSize = static_cast<int>(WindowStyle::kBody);
    }
}


// Makes a 4 by 4 pixel sprite of a single colour, used where the controls need images that can be
// told apart. The alpha of `color` is not used; the sprite is opaque. The channels must lie in 0
// to 1, because a product outside 0 to 255 has no defined conversion to a byte.
std::shared_ptr<Sprite> Icon(const std::string& name, Vector4 color)
{
    // 16 pixels of 4 bytes each, 64 bytes in all; the loop below steps from pixel to pixel.
    std::vector<std::uint8_t> rgba(4 * 4 * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        // The conversion cuts off the fraction: 0.95 * 255 = 242.25 is stored as 242.
        rgba[i] = static_cast<std::uint8_t>(color.r * 255);
        rgba[i + 1] = static_cast<std::uint8_t>(color.g * 255);
        rgba[i + 2] = static_cast<std::uint8_t>(color.b * 255);
        rgba[i + 3] = 255;
    }
    return Sprite::FromTexture(std::make_shared<Texture>(4, 4, std::move(rgba)), name);
}

// The floor picture button above the floor toggle: the scene's file dialog
// picks the picture.
Button* BuildFloorPictureButton(Transform* itemPanel)
{
    // The map toggle stands at height g and is kTouch high, so starting at 2 g + kTouch leaves a
    // gap of one g above it. The button ends at 43 g across, short of the map-loaded marks, which
    // take 45 g to 47 g of the panel's 48 g.
    GameObject* go = WindowStyle::Placed("LoadImageButton", itemPanel, Vector2(0.0f, 0.0f), Vector2(g, 2 * g + WindowStyle::kTouch),
                            Vector2(42 * g, WindowStyle::kTouch));
    Button* button = CaptionButton(go, "vesk_loadImage", WindowStyle::Kind::CHROME);
    LoadImageButton* loader = go->AddComponent<LoadImageButton>();
    // The current dialog is read once, while the scene is being built, so it has to be in place
    // before BuildEditorScene is called.
    loader->browser = FileDialog::Current();
    button->onClick.AddListener([loader] { loader->OpenBrowser(); });
    return button;
}

// The settings button at the left of the top bar: shows the settings panel
// (and the lock over the editor) again after the first confirmation.
Button* BuildSettingsButton(Transform* topBar)
{
    // Only the button is made here. Its click is attached later by WireSettingsButton, because the
    // settings panel and the lock do not exist yet when the top bar is built.
    return CaptionButton(WindowStyle::Placed("SettingsButton", topBar, Vector2(0.0f, 0.5f), Vector2(g, 0),
                                Vector2(20 * g, WindowStyle::kTouch)),
                         "vesk_settings", WindowStyle::Kind::CHROME);
}

// The list the map-size dropdown opens: one row per option below the control.
void BuildDropdownList(GameObject* dropdownObject, Dropdown* dropdown)
{
    // The list takes its width from the control's sizeDelta, which equals the real width only
    // because the control has a fixed size and is not stretched.
    const RectTransform* control = RectTransform::Get(dropdownObject);
    // The height is made for two options: two rows of kTouch plus 3 g, one for the top padding,
    // one for the gap between the rows and one for the bottom padding. A third option would need
    // another kTouch + g.
    GameObject* list = WindowStyle::Placed("Template", dropdownObject->transform(), Vector2(0.0f, 0.0f), Vector2(0, 0),
                              Vector2(control->sizeDelta.x, 2 * WindowStyle::kTouch + 3 * g));
    // The list is anchored at the control's lower left corner; with its pivot at its own upper
    // left it hangs down from there instead of covering the control.
    RectTransform::Get(list)->pivot = Vector2(0.0f, 1.0f);
    WindowStyle::Fill(list, WindowStyle::kPanelLine, true);
    auto* column = list->AddComponent<VerticalLayoutGroup>();
    column->padding = RectOffset{static_cast<int>(g), static_cast<int>(g), static_cast<int>(g), static_cast<int>(g)};
    column->spacing = g;
    column->childControlWidth = true;
    column->childControlHeight = true;
    column->childForceExpandWidth = true;
    // Spare height is not shared out among the rows, so each keeps the preferred height that its
    // LayoutElement gives it below.
    column->childForceExpandHeight = false;
    GameObject* item = GameObject::Create("Item", list->transform());
    // The result is not needed. The row comes from a plain Create, not from a WindowStyle helper,
    // and this call gets its RectTransform in place before the tab is built on it.
    RectTransform::Get(item);
    Text* itemCaption = nullptr;
    Toggle* itemToggle = WindowStyle::MakeTab(item, "", &itemCaption);
    item->AddComponent<LayoutElement>()->preferredHeight = WindowStyle::kTouch;
    dropdown->listTemplate = RectTransform::Get(list);
    dropdown->itemToggle = itemToggle;
    dropdown->itemText = itemCaption;
    // Hidden once the dropdown has its references: this object is the pattern for the list, not
    // the list that is open on screen.
    list->SetActive(false);
}

// The reference picture layer of the map-size settings: the floor picture
// over the upper 85 % of the screen, where the primary button sets the
// first mark and the secondary the second, and below it the real distance
// between the marks, Apply and Back.
struct ReferencePanel {
    // The struct only carries pointers from BuildReferencePanel to WireReferencePanel and to the
    // manager's fields; it owns none of the objects.
    GameObject* layer = nullptr;
    SetMapSizeFromReference* reference = nullptr;
    InputField* distance = nullptr;
    Button* apply = nullptr;
    Button* back = nullptr;
};

// Builds the layer and leaves it hidden, with no listeners on it. Those follow in
// WireReferencePanel, once the manager's own listener is on the dropdown. `canvas` is handed on to
// the component that works with the picture.
ReferencePanel BuildReferencePanel(Transform* root, Canvas* canvas)
{
    ReferencePanel panel;
    panel.layer = WindowStyle::Stretched("MapSizeSetFromReference", root);
    WindowStyle::Fill(panel.layer, WindowStyle::kChromeDark, true);
    GameObject* area = WindowStyle::Stretched("PictureArea", panel.layer->transform());
    // The area starts at 15 % of the height and the bar below ends there, so the two meet without
    // overlapping. On a canvas 1080 high the bar gets 162 and the picture area 918.
    RectTransform::Get(area)->anchorMin = Vector2(0.0f, 0.15f);
    // The picture starts with size zero and shows nothing until it is laid out, which
    // WireReferencePanel asks for through SetupReferenceImage when the reference option is chosen.
    GameObject* picture = WindowStyle::Placed("ReferenceImage", area->transform(), Vector2(0.5f), Vector2(0.0f), Vector2(0.0f));
    WindowStyle::Fill(picture, Vector4(1.0f), true);
    panel.reference = picture->AddComponent<SetMapSizeFromReference>();
    panel.reference->canvasReference = canvas;
    const std::array<std::pair<const char*, Vector4>, 2> marks{{{"Marker1", Vector4(0.1f, 0.75f, 0.2f, 1.0f)},
                                                               {"Marker2", WindowStyle::kDanger}}};
    for (std::size_t i = 0; i < marks.size(); ++i) {
        // The marks are children of the picture, so their positions are relative to its centre and
        // they move along with it.
        GameObject* mark = WindowStyle::Placed(marks[i].first, picture->transform(), Vector2(0.5f), Vector2(0.0f), Vector2(3 * g, 3 * g));
        WindowStyle::Fill(mark, marks[i].second); // no pointer target: the picture keeps the hover
        (i == 0 ? panel.reference->marker1 : panel.reference->marker2) = mark;
    }

    GameObject* bar = WindowStyle::Stretched("ReferenceBar", panel.layer->transform());
    RectTransform::Get(bar)->anchorMax = Vector2(1.0f, 0.15f);
    WindowStyle::Fill(bar, WindowStyle::kPanel, true);
    Localized(WindowStyle::Placed("DistanceLabel", bar->transform(), Vector2(0.0f, 0.5f), Vector2(3 * g, 0), Vector2(36 * g, 6 * g)),
              "vesk_referenceDistance");
    GameObject* field = WindowStyle::Placed("DistanceInputField", bar->transform(), Vector2(0.0f, 0.5f), Vector2(40 * g, 0),
                               Vector2(24 * g, 6 * g));
    panel.distance = WindowStyle::MakeInputField(field);
    panel.distance->textComponent->alignment = TextAnchor::MIDDLE_RIGHT; // numbers sit right
    panel.apply = CaptionButton(WindowStyle::Placed("ApplyButton", bar->transform(), Vector2(1.0f, 0.5f), Vector2(-3 * g, 0),
                                       Vector2(20 * g, WindowStyle::kTouch)),
                                "vesk_referenceApply", WindowStyle::Kind::PRIMARY);
    // Apply is 20 g wide and ends 3 g from the right edge, so it reaches in to 23 g; ending Back
    // at 25 g leaves a gap of 2 g. The button pairs of the settings panel and of its warning use
    // the same numbers.
    panel.back = CaptionButton(WindowStyle::Placed("BackButton", bar->transform(), Vector2(1.0f, 0.5f), Vector2(-25 * g, 0),
                                      Vector2(20 * g, WindowStyle::kTouch)),
                               "vesk_back", WindowStyle::Kind::CHROME);
    panel.layer->SetActive(false);
    return panel;
}

// Choosing the reference option lays the picture out; Apply sets the map
// size from the marks and, when it could, returns to the direct option,
// whose fields then show the new size for confirmation.
void WireReferencePanel(const ReferencePanel& panel, Dropdown* dropdown)
{
    SetMapSizeFromReference* reference = panel.reference;
    // Option 0 is direct entry and option 1 the reference picture. The picture is laid out anew
    // each time option 1 is reported, not once when the scene is built.
    dropdown->onValueChanged.AddListener([reference](int option) {
        if (option == 1)
            reference->SetupReferenceImage();
    });
    panel.distance->onEndEdit.AddListener([reference](const std::string& text) { reference->SetRealDistance(text); });
    panel.apply->onClick.AddListener([reference, dropdown] {
        // When SetMapSize returns false the dropdown stays on the reference option, so the marks
        // and the distance are still there to be corrected.
        if (reference->SetMapSize())
            dropdown->SetValue(0);
    });
    // Going back only changes the option; SetMapSize is not called, so the marks do not touch the
    // map size.
    panel.back->onClick.AddListener([dropdown] { dropdown->SetValue(0); });
}

// Only opens the panel. Closing goes through the manager's CloseSettingsPanel, because the
// settings may need a confirmation first. The lock is shown together with the panel so that the
// editor beneath cannot be used meanwhile.
void WireSettingsButton(Button* settingsButton, GameObject* settingsPanel, GameObject* lockPanel)
{
    settingsButton->onClick.AddListener([settingsPanel, lockPanel] {
        lockPanel->SetActive(true);
        settingsPanel->SetActive(true);
    });
}

// One line of the direct settings: `name` is the prefix for the names of its three objects, `key`
// the caption's text key, and `min` and `max` the range of its slider.
struct SettingRow {
    std::string name;
    std::string key;
    float min, max;
    // Takes the manager as an argument instead of capturing it, because the rows are set up before
    // the GeneralManager is created.
    std::function<void(GeneralManager*, float)> set;
};

// Which category each catalogue kind is listed under (0 foaming, 1 stock,
// 2 conveyors, 3 cutting, 4 others, 5 mattresses; 6 holds custom lines).
int CategoryOf(ItemType type)
{
    // The numbers returned are the ones the category buttons pass to SetItemButtons, and they
    // index the row counters in BuildCatalogue. Changing a number here means changing it in the
    // button table too. 6 is not returned for any kind.
    switch (type) {
    case ItemType::ESPUMADORA:
    case ItemType::TRANSPORTADOR_SALIDA_ESPUMACION:
    case ItemType::TANQUE_MATERIAS_PRIMAS:
    case ItemType::ARCO_MEDIDA:
    case ItemType::FOAM_CRUSHER:
        return 0;
    case ItemType::BLOQUE:
    case ItemType::RACK:
    case ItemType::GRUA_COLGADA:
    case ItemType::GRUA_BI_APOYADA:
    case ItemType::CART:
    case ItemType::SHUTTLE:
    case ItemType::ALMACEN_BLOQUE_CORTO:
    case ItemType::ROLLOS:
    case ItemType::ALMACEN_ROLLOS:
    case ItemType::GRUA_MONOVIGA:
    case ItemType::RACK_MOVIL:
        return 1;
    case ItemType::MESA_ELEVADORA:
    case ItemType::TRANSPORTADOR:
    case ItemType::LOOPER:
    case ItemType::RAMPA:
    case ItemType::POP_UP:
    case ItemType::ROLLER_CONVEYOR:
    case ItemType::CV_GIRATORIO:
    case ItemType::TURNING_TABLE:
        return 2;
    case ItemType::MAQUINA_CORTE_1:
    case ItemType::MAQUINA_CORTE_2:
    case ItemType::MAQUINA_CORTE_3:
    case ItemType::MAQUINA_CORTE_4:
    case ItemType::SLITTER:
        return 3;
    case ItemType::CV_COLCHONES:
    case ItemType::TAPE_EDGE:
        return 5;
    // A kind without a case of its own is listed under the others instead of dropping out of the
    // catalogue, so a new ItemType needs a case only if it belongs elsewhere.
    default:
        return 4;
    }
}

// The catalogue panel: the category buttons, the back button and each
// category's item toggles, all direct children of `catalogue`, wired to the
// catalogue's manager and the item manager.
void BuildCatalogue(GameObject* catalogue, ItemManager* items)
{
    CategoryManager* categories = catalogue->AddComponent<CategoryManager>();
    // Category number -> caption, in the order the buttons stand.
    static const std::array<std::pair<int, const char*>, 7> buttons{{{1, "vesk_categoryStock"},
        {2, "vesk_categoryConveyors"}, {0, "vesk_categoryFoaming"}, {3, "vesk_categoryCutting"},
        {5, "vesk_categoryMattresses"}, {4, "vesk_categoryOthers"}, {6, "vesk_categoryCustomLines"}}};
    // Two categories to a row and one kind to a row below: the panel's width
    // keeps every caption whole on one line.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const float column = static_cast<float>(i % 2), line = static_cast<float>(i / 2);
        GameObject* b = WindowStyle::Placed("Category" + std::to_string(buttons[i].first), catalogue->transform(),
                               Vector2(0.0f, 1.0f), Vector2(column * 23.5f * g, -line * (WindowStyle::kTouch + g)),
                               Vector2(22.5f * g, WindowStyle::kTouch));
        Button* button = CaptionButton(b, buttons[i].second, WindowStyle::Kind::CHROME);
        SmallCaption(b);
        // Copied into the listener by value, since the click comes long after the loop has ended.
        const int number = buttons[i].first;
        button->onClick.AddListener([categories, number] { categories->SetItemButtons(number); });
        // The list follows the order of the buttons, not the category numbers: its first entry is
        // the button of category 1.
        categories->categoryButtonList.emplace_back(b);
    }
    // Stands in the same corner as the first category button, so the two must not be shown at the
    // same time. SetCategoryButtons and SetItemButtons switch between the two views.
    GameObject* back = WindowStyle::Placed("BackButton", catalogue->transform(), Vector2(0.0f, 1.0f), Vector2(0.0f, 0.0f),
                              Vector2(15 * g, WindowStyle::kTouch));
    CaptionButton(back, "vesk_back", WindowStyle::Kind::CHROME)->onClick.AddListener([categories] {
        categories->SetCategoryButtons();
    });
    categories->backButton = back;

    // Counts the rows already placed in each category, starting at zero. The array must be longer
    // than the highest number CategoryOf returns, which is 5.
    std::array<int, CategoryManager::kCategoryCount> rows{};
    for (int type = 0; type < ItemCatalogue::kKindCount; ++type) {
        const ItemCatalogueEntry& entry = ItemCatalogue::Get(type);
        // Skipped before a row is taken, so a kind that exists only for printing leaves no gap in
        // its category's column. `type` still counts on and stays the catalogue index of the kinds
        // after it.
        if (entry.printOnly)
            continue;
        const int category = CategoryOf(entry.type);
        const int row = rows[static_cast<std::size_t>(category)]++;
        // Row 0 starts at -(kTouch + g), just under the back button, and each further row is
        // kTouch + 0.5 g lower. Every category counts from row 0, so toggles of different
        // categories lie on top of each other and only one category can be shown at a time.
        GameObject* t = WindowStyle::Placed("Item" + std::to_string(type), catalogue->transform(), Vector2(0.0f, 1.0f),
                               Vector2(0.0f, -WindowStyle::kTouch - g - row * (WindowStyle::kTouch + 0.5f * g)),
                               Vector2(46 * g, WindowStyle::kTouch));
        Toggle* toggle = WindowStyle::MakeTab(t, entry.defaultName);
        SmallCaption(t);
        // Runs when the toggle goes off as well as on, and only ToggleState is told which.
        // SpawnGhost takes no argument and relies on what the two calls before it have set, so it
        // has to come last.
        toggle->onValueChanged.AddListener([items, type](bool on) {
            items->ToggleState(on);
            items->SetSpawnIndex(type);
            items->SpawnGhost();
        });
        categories->Category(category)->emplace_back(t);
    }
    // Puts the catalogue into its opening view. It comes after the loops, when the button list,
    // the back button and the item lists are filled.
    categories->SetCategoryButtons();
}

// The editor's measuring pins are slim; the models are kept under the
// inactive model container.
constexpr PinShape kPinShape{1.5f, 0.08f, 1.6f, 0.3f};

// The placement tool bar along the bottom right of the item panel (modes,
// snapping, turning, covers, animations, saving), the measured distance, the
// save notice, the ghost's looks and the pins, wired to the item manager.
RectTransform* BuildPlacementControls(Transform* root, Transform* modelContainer, ItemManager* items, float left)
{
    // Eleven slots of 16 g. The first control starts at g and each is 15 g wide, so the last one
    // starts at 161 g and ends at 176 g, exactly the bar's width. Adding or removing a control
    // means changing the 11. `left` is the width of the item panel, which the bar stands beside.
    GameObject* bar = WindowStyle::Placed("ToolBar", root, Vector2(0.0f, 0.0f), Vector2(left + g, g),
                             Vector2(11 * 16 * g, WindowStyle::kTouch + 2 * g));
    WindowStyle::Fill(bar, WindowStyle::kChromeDark, true);
    int slot = 0;
    // Each call takes the next slot through the shared counter, so the order of the calls below is
    // the order of the controls from left to right.
    auto next = [&](const std::string& name) {
        return WindowStyle::Placed(name, bar->transform(), Vector2(0.0f, 0.5f), Vector2(g + (slot++) * 16 * g, 0.0f),
                      Vector2(15 * g, WindowStyle::kTouch));
    };
    auto tab = [&](const std::string& name, const std::string& key) {
        GameObject* go = next(name);
        Text* caption = nullptr;
        Toggle* toggle = WindowStyle::MakeTab(go, "", &caption);
        if (caption)
            Bind(caption, key);
        SmallCaption(go);
        return toggle;
    };
    auto button = [&](const std::string& name, const std::string& key) {
        GameObject* go = next(name);
        Button* b = CaptionButton(go, key, WindowStyle::Kind::CHROME);
        SmallCaption(go);
        return b;
    };
    Toggle* move = tab("MoveModeToggle", "vesk_moveMode");
    Toggle* edit = tab("EditModeToggle", "vesk_editMode");
    Toggle* measure = tab("MeasureModeToggle", "vesk_measureMode");
    Toggle* snap = tab("SnapToggle", "vesk_snap");
    Button* rotateLeft = button("RotateLeftButton", "vesk_rotateLeft");
    Button* rotateRight = button("RotateRightButton", "vesk_rotateRight");
    // An icon at a button's left, outside its caption's layout; the caption's
    // padding keeps it clear of the icon.
    auto icon = [](Button* b) {
        GameObject* go = WindowStyle::Placed("Icon", b->transform(), Vector2(0.0f, 0.5f), Vector2(g, 0.0f), Vector2(2 * g, 2 * g));
        go->AddComponent<LayoutElement>()->ignoreLayout = true;
        // The icon covers g to 3 g of the button, so 3 g more padding starts the caption past it.
        // A button without this layout group gets the icon but no extra padding.
        if (auto* padding = b->GetComponent<HorizontalLayoutGroup>())
            padding->padding.left += static_cast<int>(3 * g);
        // The image is returned so that the item manager can change its sprite later without
        // touching the button itself.
        return WindowStyle::Fill(go, Vector4(1.0f));
    };
    Button* visibility = button("VisibilityButton", "vesk_visibility");
    Image* visibilityIcon = icon(visibility);
    Button* play = button("PlayButton", "vesk_playAnimations");
    Image* playIcon = icon(play);
    Button* stop = button("StopButton", "vesk_stopAnimations");
    Button* save = button("SaveItemsButton", "vesk_save");
    // The measured distance takes the last slot of the bar, so this call must stay after the one
    // for the save button.
    GameObject* distanceObject = next("PinDistanceText");
    Text* distance = WindowStyle::Label(distanceObject, "0 m.", WindowStyle::kLabel, TextAnchor::MIDDLE_CENTER,
                                        Vector4(1.0f));

    GameObject* notice = WindowStyle::Placed("SavingText", root, Vector2(0.5f, 1.0f), Vector2(0.0f, -WindowStyle::kBarHeight - 2 * g),
                                Vector2(40 * g, WindowStyle::kTouch));
    // Filled without the pointer flag, so the notice does not block the pointer while it lies over
    // the scene.
    WindowStyle::Fill(notice, WindowStyle::kChromeDark);
    Localized(WindowStyle::Stretched("Text", notice->transform()), "vesk_saving", WindowStyle::kLabel,
              TextAnchor::MIDDLE_CENTER, Vector4(1.0f));
    notice->SetActive(false);

    items->moveModeToggle = move;
    items->editModeToggle = edit;
    items->measureModeToggle = measure;
    items->snapToggle = snap;
    items->rotateLeftButton = rotateLeft;
    items->rotateRightButton = rotateRight;
    items->visibilityButton = visibility;
    items->visibilityButtonImage = visibilityIcon;
    items->visibleIcon = Icon("VisibleIcon", Vector4(0.95f, 0.95f, 0.95f, 1.0f));
    items->transparentIcon = Icon("TransparentIcon", Vector4(0.55f, 0.75f, 0.95f, 1.0f));
    items->invisibleIcon = Icon("InvisibleIcon", Vector4(0.35f, 0.35f, 0.35f, 1.0f));
    items->playButton = play;
    items->playButtonImage = playIcon;
    items->playSprite = Icon("PlaySprite", Vector4(0.3f, 0.85f, 0.3f, 1.0f));
    items->pauseSprite = Icon("PauseSprite", Vector4(0.95f, 0.75f, 0.2f, 1.0f));
    items->stopButton = stop;
    items->saveButton = save;
    items->savingText = notice;
    items->pinDistanceText = distance;
    items->ghostMaterial = Tinted("Ghost", Color(0.25f, 0.55f, 0.95f, 0.55f));
    items->ghostErrorMaterial = Tinted("GhostError", Color(0.95f, 0.2f, 0.2f, 0.55f));
    items->pinVerde = Pin("PinGreen", modelContainer, Tinted("PinGreen", Color(0.1f, 0.75f, 0.2f, 1.0f)), kPinShape);
    items->pinRojo = Pin("PinRed", modelContainer, Tinted("PinRed", Color(0.85f, 0.1f, 0.1f, 1.0f)), kPinShape);
    // Read back from the manager, so it has to follow the assignment of playSprite above. The
    // button opens with the play picture.
    playIcon->sprite = items->playSprite;

    // Move is marked as the opening mode without calling MoveModeButton, because the item manager
    // sits on an object that is still inactive and not fully wired.
    move->SetIsOnWithoutNotify(true);
    move->onValueChanged.AddListener([items](bool on) { items->MoveModeButton(on); });
    edit->onValueChanged.AddListener([items](bool on) { items->EditModeButton(on); });
    measure->onValueChanged.AddListener([items](bool on) { items->MeasureModeButton(on); });
    snap->onValueChanged.AddListener([items](bool on) { items->SnapButton(on); });
    // Turning needs the press and the release separately, which a click cannot give, so these two
    // buttons use an EventTrigger. Press passes the direction; release needs none.
    for (auto [b, right] : {std::pair{rotateLeft, false}, std::pair{rotateRight, true}}) {
        EventTrigger* trigger = b->gameObject()->AddComponent<EventTrigger>();
        // A plain copy, because a name from a structured binding cannot be captured by a lambda
        // before C++20.
        const bool r = right;
        trigger->onPointerDown.AddListener([items, r](const PointerEventData&) { items->RotateButtonPress(r); });
        trigger->onPointerUp.AddListener([items](const PointerEventData&) { items->RotateButtonRelease(); });
    }
    visibility->onClick.AddListener([items] { items->ItemVisibility(); });
    play->onClick.AddListener([items] { items->PlayAnimations(); });
    stop->onClick.AddListener([items] { items->StopAnimations(); });
    save->onClick.AddListener([items] { items->SaveItems(); });
    // Returned so that the caller can move the bar below the lock and count it as interface when
    // it tests the pointer.
    return RectTransform::Get(bar);
}

// The sign template of print mode, kept under the inactive model container:
// a world-space canvas whose first child is the toggle choosing whether the
// item's roof and walls are printed.
GameObject* BuildPrintCoverSign(Transform* container)
{
    GameObject* sign = GameObject::Create("PrintCoverWorldButton", container);
    RectTransform* rect = RectTransform::Get(sign);
    // Canvas units become world units through the scale of 0.03 below: 16 g by 8 g turns into 0.48
    // g by 0.24 g. The pivot at the middle of the lower edge makes the sign stand on its point and
    // not hang around it.
    rect->sizeDelta = Vector2(16 * g, 8 * g);
    rect->pivot = Vector2(0.5f, 0.0f);
    sign->transform()->localScale = Vector3(0.03f);
    Canvas* canvas = sign->AddComponent<Canvas>();
    canvas->renderMode = Canvas::RenderMode::WORLD_SPACE;
    sign->AddComponent<BillboardBehaviour>();
    GameObject* toggleObject = WindowStyle::Stretched("Toggle", sign->transform());
    Image* background = WindowStyle::Fill(toggleObject, Vector4(1.0f), true);
    Toggle* toggle = toggleObject->AddComponent<Toggle>();
    toggle->targetGraphic = background;
    // The graphic below starts at g and is 5 g wide, so it ends at 6 g; the label starts at 7 g to
    // stay clear of it.
    Localized(WindowStyle::Stretched("Label", toggleObject->transform(), 7 * g, 0, g, 0), "vesk_printRoofs",
              WindowStyle::kLabel, TextAnchor::MIDDLE_LEFT, Vector4(1.0f));
    Image* graphic = WindowStyle::Fill(WindowStyle::Placed("Graphic", toggleObject->transform(), Vector2(0.0f, 0.5f),
                                              Vector2(g, 0.0f), Vector2(5 * g, 5 * g)),
                                       Vector4(1.0f));
    auto* behaviour = sign->AddComponent<PrintCoverWorldButtonBehaviour>();
    behaviour->yesSprite = Icon("PrintYes", Vector4(0.85f, 1.0f, 0.85f, 1.0f));
    behaviour->noSprite = Icon("PrintNo", Vector4(1.0f, 0.85f, 0.85f, 1.0f));
    behaviour->backGround = background;
    behaviour->graphic = graphic;
    // Turned on without a notification, so no listener sets the matching look. The two lines after
    // this one do it by hand and must agree with the state chosen here.
    toggle->SetIsOnWithoutNotify(true);
    background->color = behaviour->yesColor;
    graphic->sprite = behaviour->yesSprite;
    return sign;
}

// The print panel over the item panel: logo and text toggles, the slab's
// sliders, the export button and the close control.
GameObject* BuildPrintPanel(Transform* root, Print3DManager* print, ItemManager* items)
{
    GameObject* panel = WindowStyle::Placed("Print3DPanel", root, Vector2(0.0f, 1.0f), Vector2(0, -WindowStyle::kBarHeight),
                               Vector2(48 * g, 1080.0f - WindowStyle::kBarHeight));
    // Placed gives the panel a fixed height; moving the lower anchor to the bottom makes it follow
    // the canvas instead. sizeDelta then counts from the canvas height, so -kBarHeight means as
    // high as the canvas less the top bar. On a canvas 1080 high that is the same height as
    // before.
    RectTransform::Get(panel)->anchorMin = Vector2(0.0f, 0.0f);
    RectTransform::Get(panel)->sizeDelta = Vector2(48 * g, -WindowStyle::kBarHeight);
    WindowStyle::Fill(panel, WindowStyle::kPanel, true);
    Localized(WindowStyle::Placed("Title", panel->transform(), Vector2(0.0f, 1.0f), Vector2(2 * g, -g), Vector2(36 * g, WindowStyle::kTouch)),
              "vesk_print3D");
    Button* close = WindowStyle::MakeButton(WindowStyle::Placed("ClosePrint3DButton", panel->transform(), Vector2(1.0f, 1.0f),
                                                   Vector2(-g, -g), Vector2(WindowStyle::kTouch, WindowStyle::kTouch)),
                                            "X", WindowStyle::Kind::CHROME);
    // The upper edge of the next control, measured downwards from the panel's top. The two lambdas
    // below move it by reference, so the order of their calls is the order from top to bottom.
    float y = -8 * g;
    auto tab = [&](const std::string& name, const std::string& key) {
        GameObject* go = WindowStyle::Placed(name, panel->transform(), Vector2(0.0f, 1.0f), Vector2(2 * g, y),
                                Vector2(44 * g, WindowStyle::kTouch));
        y -= WindowStyle::kTouch + 2 * g;
        Text* caption = nullptr;
        Toggle* toggle = WindowStyle::MakeTab(go, "", &caption);
        if (caption)
            Bind(caption, key);
        return toggle;
    };
    Toggle* logo = tab("LogoVeskToggle", "vesk_printLogo");
    Toggle* text = tab("Text3DToggle", "vesk_printText");
    Localized(WindowStyle::Placed("SlabLabel", panel->transform(), Vector2(0.0f, 1.0f), Vector2(2 * g, y), Vector2(44 * g, 4 * g)),
              "vesk_printSlab");
    y -= 5 * g;
    // A label of 4 g with a slider of 6 g under it takes 10 g, and the step of 12 g leaves 2 g
    // before the next pair. An empty `key` means that `caption` is shown exactly as given, as for
    // the two axes.
    auto slider = [&](const std::string& name, const std::string& key, const std::string& caption) {
        GameObject* label = WindowStyle::Placed(name + "Label", panel->transform(), Vector2(0.0f, 1.0f), Vector2(2 * g, y),
                                   Vector2(44 * g, 4 * g));
        if (key.empty())
            WindowStyle::Label(label, caption);
        else
            Localized(label, key);
        Slider* s = WindowStyle::MakeSlider(WindowStyle::Placed(name, panel->transform(), Vector2(0.0f, 1.0f), Vector2(2 * g, y - 4 * g),
                                      Vector2(44 * g, 6 * g)),
                               0.0f, 1.0f, false);
        y -= 12 * g;
        return s;
    };
    Slider* width = slider("FloorWidthSlider", "vesk_printSlabWidth", "");
    Slider* length = slider("FloorLengthSlider", "vesk_printSlabDepth", "");
    Slider* posX = slider("FloorPosXSlider", "", "X (m)");
    Slider* posZ = slider("FloorPosZSlider", "", "Z (m)");
    // After the two toggles, the slab label and the four sliders, `y` stands at -65 g - 2 kTouch:
    // 8 g to start, 2 (kTouch + 2 g), 5 g and 4 * 12 g.
    GameObject* exportObject = WindowStyle::Placed("ExportSTLButton", panel->transform(), Vector2(0.0f, 1.0f), Vector2(2 * g, y),
                                      Vector2(44 * g, WindowStyle::kTouch));
    Button* exportButton = CaptionButton(exportObject, "vesk_printExport", WindowStyle::Kind::PRIMARY);
    SelectExportPathButton* exporter = exportObject->AddComponent<SelectExportPathButton>();
    exporter->browser = FileDialog::Current();

    print->logoVeskToggle = logo;
    print->text3DToggle = text;
    print->floorWidthSlider = width;
    print->floorLengthSlider = length;
    print->floorPosXSlider = posX;
    print->floorPosZSlider = posZ;
    logo->onValueChanged.AddListener([print](bool on) { print->ToggleLogoVesk(on); });
    text->onValueChanged.AddListener([print](bool on) { print->ToggleTexto3D(on); });
    width->onValueChanged.AddListener([print](float v) { print->OnFloorWidthValueChange(v); });
    length->onValueChanged.AddListener([print](float v) { print->OnFloorLengthValueChange(v); });
    posX->onValueChanged.AddListener([print](float v) { print->OnFloorPosXValueChange(v); });
    posZ->onValueChanged.AddListener([print](float v) { print->OnFloorPosZValueChange(v); });
    exportButton->onClick.AddListener([exporter] { exporter->OpenBrowser(); });
    // Closing goes through the item manager, which also holds the print toggle of the top bar.
    // Hiding the panel alone would leave that toggle on and print mode running.
    close->onClick.AddListener([items] { items->ClosePrint3DPanel(); });
    panel->SetActive(false);
    return panel;
}

// The print toggle in the top bar switches print mode and its panel.
void WirePrintMode(Transform* topBar, GameObject* printPanel, ItemManager* items)
{
    GameObject* go = WindowStyle::Placed("Print3DToggle", topBar, Vector2(0.5f), Vector2(-18 * g, 0),
                            Vector2(20 * g, WindowStyle::kTouch));
    Text* caption = nullptr;
    Toggle* toggle = WindowStyle::MakeTab(go, "", &caption);
    if (caption)
        Bind(caption, "vesk_print3D");
    items->print3DToggle = toggle;
    // The panel follows the toggle both ways. The mode is switched first, so the panel does not
    // appear before print mode has been entered.
    toggle->onValueChanged.AddListener([items, printPanel](bool on) {
        items->Print3DModeButton(on);
        printPanel->SetActive(on);
    });
}

} // namespace

// The order of the steps matters: the templates come before the item manager that lists them, the
// widgets before the components that point at them, and the listeners before the editor object is
// activated at the end.
void BuildEditorScene()
{
    // ---- world ----
    auto gridMaterial = std::make_shared<Material>("Grid");

    // The floor: a unit cube centred on its object, top face at y = 0; SetMap
    // scales it to the map.
    GameObject* floorRoot = GameObject::Create("FloorRoot");
    floorRoot->transform()->localPosition = Vector3(0.0f, -0.5f, 0.0f);
    const BuiltFloor built = BuildFloor(floorRoot->transform(), 0.0f, -0.02f);
    GameObject* floor = built.floor;
    GameObject* subFloor = built.subFloor;
    const std::shared_ptr<Material> floorMaterial = built.floorMaterial;

    // The camera's invisible catch plane, far beyond any map.
    GameObject* catchPlane = GameObject::Create("CameraMoveFloor");
    catchPlane->layer = Layers::NameToLayer("CameraMoveFloor");
    // A box 0.01 thick centred at -0.005 has its top face at y = 0, level with the floor. It
    // reaches 50000 to each side, while the map-size sliders end at 2000.
    catchPlane->AddComponent<BoxCollider>(Vector3(0.0f, -0.005f, 0.0f), Vector3(100000.0f, 0.01f, 100000.0f));

    GameObject* perspectiveObject = GameObject::Create("PerspectiveCamera");
    Camera* perspective = perspectiveObject->AddComponent<Camera>();
    perspective->clearFlags = CameraClearFlags::SOLID_COLOR;
    perspective->backgroundColor = Color(0.86f, 0.88f, 0.90f, 1.0f);
    perspective->farClipPlane = 3000.0f;
    // From 40 up and 40 back, a pitch of 45 degrees points the camera straight at the origin, the
    // middle of the floor.
    perspectiveObject->transform()->SetPosition(Vector3(0.0f, 40.0f, -40.0f));
    perspectiveObject->transform()->SetEulerAngles(Vector3(45.0f, 0.0f, 0.0f));
    GridOverlay* perspectiveGrid = perspectiveObject->AddComponent<GridOverlay>();
    // Both cameras' overlays and the manager share this one material, so a change to it shows in
    // either view.
    perspectiveGrid->gridMaterial = gridMaterial;

    GameObject* topObject = GameObject::Create("TopCamera");
    Camera* top = topObject->AddComponent<Camera>();
    top->orthographic = true;
    top->orthographicSize = 50.0f;
    top->clearFlags = CameraClearFlags::SOLID_COLOR;
    top->backgroundColor = perspective->backgroundColor;
    top->farClipPlane = 3000.0f;
    // In an orthographic view the height does not change the scale. 500 only has to keep the
    // camera above everything on the map, with the floor still inside the far plane at 3000.
    topObject->transform()->SetPosition(Vector3(0.0f, 500.0f, 0.0f));
    topObject->transform()->SetEulerAngles(Vector3(90.0f, 0.0f, 0.0f));
    GridOverlay* topGrid = topObject->AddComponent<GridOverlay>();
    topGrid->gridMaterial = gridMaterial;
    // The scene opens in the perspective view; SwitchCameraMode is what changes it later.
    topObject->SetActive(false);

    GameObject* marker = PrimitiveFactory::CreateCube("RotationMarker");
    // The marker is only for show. Its collider is removed at once and not at some later point, so
    // neither the marker nor a copy made from it can stop a ray meant for the floor or an item.
    DestroyImmediate(marker->GetComponent<BoxCollider>());
    marker->transform()->localScale = Vector3(0.4f);
    marker->SetActive(false);

    // ---- item models (templates, never running) ----
    GameObject* modelContainer = GameObject::Create("ItemModels");
    // Made inactive before the models are built under it, so that their components do not start
    // running as they are added. The print sign and the pins are put under it for the same reason.
    modelContainer->SetActive(false);
    std::vector<GameObject*> models = ItemModelRegistry::BuildItemModels(modelContainer->transform());

    // ---- UI ----
    Canvas* canvas = ScreenCanvas("EditorCanvas");
    Transform* root = canvas->gameObject()->transform();

    // Top bar: exit, camera switch, grid, edges.
    GameObject* topBar = WindowStyle::TopBand("TopBar", root, WindowStyle::kBarHeight);
    WindowStyle::Fill(topBar, WindowStyle::kChromeDark, true);
    Button* exitButton = CaptionButton(
        WindowStyle::Placed("ExitButton", topBar->transform(), Vector2(1.0f, 0.5f), Vector2(-g, 0), Vector2(20 * g, WindowStyle::kTouch)),
        "vesk_exit", WindowStyle::Kind::CHROME);
    GameObject* switchObject =
        WindowStyle::Placed("CameraSwitchButton", topBar->transform(), Vector2(0.5f), Vector2(-4 * g, 0), Vector2(WindowStyle::kTouch, WindowStyle::kTouch));
    Button* switchButton = WindowStyle::MakeButton(switchObject, "", WindowStyle::Kind::CHROME);
    GameObject* switchIconObject = WindowStyle::Stretched("Icon", switchObject->transform(), g, g, g, g);
    // This inner image, not the button's background, is handed to the camera component, so a
    // change of view swaps the picture and leaves the button's look alone.
    Image* switchIcon = WindowStyle::Fill(switchIconObject, Vector4(1.0f));
    GameObject* edgesObject =
        WindowStyle::Placed("EdgesButton", topBar->transform(), Vector2(0.5f), Vector2(4 * g, 0), Vector2(WindowStyle::kTouch, WindowStyle::kTouch));
    Button* edgesButton = WindowStyle::MakeButton(edgesObject, "", WindowStyle::Kind::CHROME);
    Image* edgesIcon = WindowStyle::Fill(WindowStyle::Stretched("Icon", edgesObject->transform(), g, g, g, g), Vector4(1.0f));
    GameObject* gridObject =
        WindowStyle::Placed("GridToggle", topBar->transform(), Vector2(0.5f), Vector2(12 * g, 0), Vector2(WindowStyle::kTouch, WindowStyle::kTouch));
    Toggle* gridToggle = WindowStyle::MakeTab(gridObject, "#");
    Button* settingsButton = BuildSettingsButton(topBar->transform());

    // Item panel: category buttons and the catalogue's toggles.
    GameObject* itemPanel = WindowStyle::Placed("ItemPanel", root, Vector2(0.0f, 1.0f), Vector2(0, -WindowStyle::kBarHeight),
                                   Vector2(48 * g, 1080.0f - WindowStyle::kBarHeight));
    // Stretched in the same way as the print panel, which has the same rectangle and covers this
    // panel completely while it is shown.
    RectTransform::Get(itemPanel)->anchorMin = Vector2(0.0f, 0.0f);
    RectTransform::Get(itemPanel)->sizeDelta = Vector2(48 * g, -WindowStyle::kBarHeight);
    WindowStyle::Fill(itemPanel, WindowStyle::kPanel, true);
    // The inset of g on both sides leaves 46 g of the panel's 48 g, the width the item toggles and
    // the pairs of category buttons are measured for.
    GameObject* catalogue = WindowStyle::Stretched("Catalogue", itemPanel->transform(), g, 6 * g, g, 8 * g);
    GameObject* mapToggleObject = WindowStyle::Placed("MapToggle", itemPanel->transform(), Vector2(0.0f, 0.0f), Vector2(g, g),
                                         Vector2(46 * g, WindowStyle::kTouch));
    Text* mapCaption = nullptr;
    Toggle* mapToggle = WindowStyle::MakeTab(mapToggleObject, "", &mapCaption);
    if (mapCaption)
        Bind(mapCaption, "vesk_floorImage");
    // The returned button is not needed, because the function has already connected it to its
    // loader.
    BuildFloorPictureButton(itemPanel->transform());

    // Lock over the editor while the settings are open.
    GameObject* lockPanel = WindowStyle::Stretched("LockEditorPanel", root);
    WindowStyle::Fill(lockPanel, WindowStyle::kBackdrop, true);

    // Settings panel.
    GameObject* settings = WindowStyle::Centered("SettingsPanel", root, 90 * g, 100 * g);
    WindowStyle::Fill(settings, WindowStyle::kPanel, true);
    Bind(WindowStyle::TitleBar(settings->transform(), ""), "vesk_settings");
    Button* xButton = WindowStyle::MakeButton(
        WindowStyle::Placed("XButton", settings->transform(), Vector2(1.0f, 1.0f), Vector2(-g, -g), Vector2(WindowStyle::kTouch, WindowStyle::kTouch)),
        "X", WindowStyle::Kind::CHROME);

    GameObject* dropdownObject = WindowStyle::Placed("MapSizeSettingDropdown", settings->transform(), Vector2(0.0f, 1.0f),
                                        Vector2(3 * g, -10 * g), Vector2(84 * g, WindowStyle::kTouch));
    WindowStyle::Fill(dropdownObject, WindowStyle::kPanelLine, true);
    Dropdown* dropdown = dropdownObject->AddComponent<Dropdown>();
    dropdown->captionText = WindowStyle::Label(WindowStyle::Stretched("Label", dropdownObject->transform(), g, 0, g, 0), "");

    // Six rows of 11 g give the 66 g of height. Starting at 17 g it ends at 83 g of the panel's
    // 100 g, which leaves the strip below for Save and Cancel.
    GameObject* direct = WindowStyle::Placed("MapSizeSetDirect", settings->transform(), Vector2(0.0f, 1.0f), Vector2(0, -17 * g),
                                Vector2(90 * g, 66 * g));
    BuildDropdownList(dropdownObject, dropdown);
    // Made after the settings panel and under the same root, so the picture layer covers the
    // settings while it is open.
    const ReferencePanel referencePanel = BuildReferencePanel(root, canvas);
    GameObject* fromReference = referencePanel.layer;

    // The position of a row is its identity: the arrays of sliders and fields, SettingsPanelLoad
    // and the manager's map fields all use the same index. New rows cannot be put in between
    // without changing those places. MapHeight is the map's depth on the ground, as its caption
    // key shows.
    const std::array<SettingRow, 6> rows{{
        {"BlockLength", "vesk_blockLength", 1, 200, [](GeneralManager* m, float v) { m->BlockLength(v); }},
        {"BlocksPerRack", "vesk_blocksPerRack", 1, 10, [](GeneralManager* m, float v) { m->BlocksPerRack(v); }},
        {"RackLevels", "vesk_rackLevels", 1, 10, [](GeneralManager* m, float v) { m->RackLevels(v); }},
        {"RackRows", "vesk_rackRows", 1, 40, [](GeneralManager* m, float v) { m->RackRows(v); }},
        {"MapWidth", "vesk_mapWidth", 1, 2000, [](GeneralManager* m, float v) { m->MapWidth(v); }},
        {"MapHeight", "vesk_mapDepth", 1, 2000, [](GeneralManager* m, float v) { m->MapHeight(v); }},
    }};
    std::array<Slider*, 6> sliders{};
    std::array<InputField*, 6> fields{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Row 2 starts at -22 g: its label takes 4 g, the slider and the field run from -26 g to
        // -32 g, and 1 g is left before row 3 at -33 g.
        const float y = -static_cast<float>(i) * 11 * g;
        Localized(WindowStyle::Placed(rows[i].name + "Label", direct->transform(), Vector2(0.0f, 1.0f), Vector2(3 * g, y),
                         Vector2(30 * g, 4 * g)),
                  rows[i].key);
        // The last argument sets the first four rows apart from the two map sizes and depends on
        // their order. The slider covers 3 g to 63 g and the field 66 g to 87 g, which leaves 3 g
        // at the right of the 90 g.
        sliders[i] = WindowStyle::MakeSlider(WindowStyle::Placed(rows[i].name + "Slider", direct->transform(), Vector2(0.0f, 1.0f),
                                       Vector2(3 * g, y - 4 * g), Vector2(60 * g, 6 * g)),
                                rows[i].min, rows[i].max, i < 4);
        fields[i] = WindowStyle::MakeInputField(WindowStyle::Placed(rows[i].name + "InputField", direct->transform(), Vector2(0.0f, 1.0f),
                                 Vector2(66 * g, y - 4 * g), Vector2(21 * g, 6 * g)));
    }

    Button* saveButton = CaptionButton(WindowStyle::Placed("SaveButton", settings->transform(), Vector2(1.0f, 0.0f),
                                              Vector2(-3 * g, 3 * g), Vector2(20 * g, WindowStyle::kTouch)),
                                       "vesk_save", WindowStyle::Kind::PRIMARY);
    Button* cancelButton = CaptionButton(WindowStyle::Placed("CancelButton", settings->transform(), Vector2(1.0f, 0.0f),
                                                Vector2(-25 * g, 3 * g), Vector2(20 * g, WindowStyle::kTouch)),
                                         "vesk_cancel", WindowStyle::Kind::CHROME);

    // A dialog over the settings panel: the settings dim behind it, and its
    // own title bar sets it apart from their panel of the same colour.
    GameObject* warning = WindowStyle::Stretched("SettingsWarningPanel", root);
    WindowStyle::Fill(warning, WindowStyle::kBackdrop, true);
    GameObject* warningDialog = WindowStyle::Centered("Dialog", warning->transform(), 70 * g, 36 * g);
    WindowStyle::Fill(warningDialog, WindowStyle::kPanel, true);
    Bind(WindowStyle::TitleBar(warningDialog->transform(), ""), "vesk_settings");
    Localized(WindowStyle::Stretched("Text", warningDialog->transform(), 3 * g, 10 * g, 3 * g, WindowStyle::kBarHeight + 2 * g),
              "vesk_settingsWarning", WindowStyle::kLabel, TextAnchor::UPPER_LEFT);
    Button* warningYes = CaptionButton(WindowStyle::Placed("YesButton", warningDialog->transform(), Vector2(1.0f, 0.0f),
                                              Vector2(-3 * g, 3 * g), Vector2(20 * g, WindowStyle::kTouch)),
                                       "vesk_accept", WindowStyle::Kind::PRIMARY);
    Button* warningNo = CaptionButton(WindowStyle::Placed("NoButton", warningDialog->transform(), Vector2(1.0f, 0.0f),
                                             Vector2(-25 * g, 3 * g), Vector2(20 * g, WindowStyle::kTouch)),
                                      "vesk_cancel", WindowStyle::Kind::CHROME);
    // Built last of the three layers, so it lies over the settings when the manager shows it. It
    // stays hidden until then.
    warning->SetActive(false);

    GameObject* info = WindowStyle::Centered("InfoPanel", root, 70 * g, 50 * g);
    WindowStyle::Fill(info, WindowStyle::kPanel, true);
    info->SetActive(false);
    // Both marks lie on the same spot, so only one of them can be seen properly at a time. The
    // manager gets both and decides which to show.
    GameObject* mapOK = WindowStyle::Placed("MapLoadedOK", itemPanel->transform(), Vector2(1.0f, 0.0f), Vector2(-g, 8 * g), Vector2(2 * g, 2 * g));
    WindowStyle::Fill(mapOK, Vector4(0.2f, 0.7f, 0.2f, 1.0f));
    GameObject* mapError = WindowStyle::Placed("MapLoadedERROR", itemPanel->transform(), Vector2(1.0f, 0.0f), Vector2(-g, 8 * g), Vector2(2 * g, 2 * g));
    WindowStyle::Fill(mapError, WindowStyle::kDanger);

    // ---- components, references, the manager last ----
    GameObject* editor = GameObject::Create("Editor");
    // Switched off before the first component is added. On an active object a component could
    // start as soon as it is added, with its references still null. Line by line the fields are
    // filled below, and the object is switched on at the very end.
    editor->SetActive(false);
    ItemManager* items = editor->AddComponent<ItemManager>();
    // The registry's order is kept, because kinds are chosen by number: the catalogue toggles pass
    // an index to SetSpawnIndex, not a model.
    for (GameObject* model : models)
        items->itemModels.emplace_back(model);
    items->mapToggle = mapToggle;
    items->exitButton = exitButton;
    items->settingsButton = settingsButton;
    Print3DManager* print = editor->AddComponent<Print3DManager>();
    print->printCoverWorldButtonPrefab = BuildPrintCoverSign(modelContainer->transform());
    items->print3DManager = print;

    CameraEditor* camera = editor->AddComponent<CameraEditor>();
    camera->perspectiveCamera = perspective;
    camera->topCamera = top;
    camera->viewpointButton = switchIcon;
    camera->perspectiveIcon = Icon("PerspectiveIcon", Vector4(0.95f, 0.95f, 0.95f, 1.0f));
    camera->ortographicIcon = Icon("OrtographicIcon", Vector4(0.98f, 0.70f, 0.20f, 1.0f));
    camera->rotationMarkerPrefab = marker;
    RectTransform* itemPanelRect = RectTransform::Get(itemPanel);
    RectTransform* topBarRect = RectTransform::Get(topBar);
    // The item manager gets the catalogue, not the whole panel around it, so what it does to its
    // panel leaves the floor toggle and the picture button alone.
    items->itemPanel = catalogue;
    items->editorCamera = camera;
    // Comes before the custom-line controls, because it puts the CategoryManager and the button of
    // category 6 on the catalogue that the next call adds to.
    BuildCatalogue(catalogue, items);
    BuildCustomLineControls(root, catalogue, modelContainer->transform(), items);
    RectTransform* toolBarRect = BuildPlacementControls(root, modelContainer->transform(), items, 48 * g);
    // Below the lock and the settings panel, which cover it while open.
    for (Transform* t : {toolBarRect->transform(), items->savingText->transform()})
        t->SetSiblingIndex(lockPanel->transform()->GetSiblingIndex());
    BuildItemManagerPanels(root, items, lockPanel);
    GameObject* printPanel = BuildPrintPanel(root, print, items);
    // Moved under the lock in the same way, while staying above the item panel that it has to
    // cover.
    printPanel->transform()->SetSiblingIndex(lockPanel->transform()->GetSiblingIndex());
    WirePrintMode(topBar->transform(), printPanel, items);
    // Tells the camera whether a screen point lies on the interface. The print panel needs no test
    // of its own, since it has the item panel's rectangle. The delete and duplicate buttons are
    // used without a null check, so both must be set before the editor object is activated.
    camera->isOverEditorUI = [itemPanelRect, topBarRect, toolBarRect, items](Vector2 screen) {
        // The item manager's panel and buttons count while they are shown.
        auto over = [screen](GameObject* shown) {
            // A hidden object still has its rectangle, so without the test for being active an
            // invisible panel would block the scene behind it.
            return shown && shown->activeInHierarchy() && RectTransform::Get(shown)->ContainsScreenPoint(screen);
        };
        return (itemPanelRect && itemPanelRect->ContainsScreenPoint(screen))
            || (topBarRect && topBarRect->ContainsScreenPoint(screen))
            || (toolBarRect && toolBarRect->ContainsScreenPoint(screen)) || over(items->itemEditPanel.get())
            || over(items->deleteItemButton->gameObject()) || over(items->duplicateItemButton->gameObject());
    };

    SettingsPanelLoad* panelLoad = settings->AddComponent<SettingsPanelLoad>();
    for (std::size_t i = 0; i < 6; ++i) {
        // Filled in the order of `rows`, so index i means the same setting here as in the table
        // above.
        panelLoad->sliders[i] = sliders[i];
        panelLoad->inputFields[i] = fields[i];
    }

    // Added after the item manager and the camera component, because it points to both.
    GeneralManager* manager = editor->AddComponent<GeneralManager>();
    manager->itemManager = items;
    manager->cameraEditor = camera;
    manager->grid = perspectiveGrid;
    manager->floor = floor;
    manager->floorSetToggle = mapToggle;
    manager->subFloor = subFloor;
    manager->settingsPanel = settings;
    manager->settingsPanelCancelButton = cancelButton;
    manager->settingsPanelXButton = xButton;
    manager->settingsWarningPanel = warning;
    manager->infoPanel = info;
    manager->lockEditorPanel = lockPanel;
    manager->mapLoadedOK = mapOK;
    manager->mapLoadedERROR = mapError;
    manager->mapSizeSettingDropdown = dropdown;
    manager->mapSizeSetDirect = direct;
    manager->mapSizeSetFromReference = fromReference;
    // Indices 4 and 5 are the two map sizes in `rows`. The manager gets their controls directly,
    // as the map size can also come from the reference picture and not only from these sliders.
    manager->mapWidthSlider = sliders[4];
    manager->mapWidthInputField = fields[4];
    manager->mapHeightSlider = sliders[5];
    manager->mapHeightInputField = fields[5];
    // As with the camera switch, the manager gets the inner icon and not the button, so that it
    // can swap the picture.
    manager->mapEdgesButton = edgesIcon;
    manager->showEdgesIcon = Icon("ShowEdgesIcon", Vector4(0.95f, 0.95f, 0.95f, 1.0f));
    manager->hideEdgesIcon = Icon("HideEdgesIcon", Vector4(0.45f, 0.45f, 0.45f, 1.0f));
    manager->gridMaterial = gridMaterial;
    manager->floorMaterial = floorMaterial;
    // The opening picture, taken from the manager after its icons have been set.
    edgesIcon->sprite = manager->showEdgesIcon;

    // Scene controls call the components' public operations.
    exitButton->onClick.AddListener([manager] { manager->ExitEditor(); });
    switchButton->onClick.AddListener([camera] { camera->SwitchCameraMode(); });
    edgesButton->onClick.AddListener([manager] { manager->ToggleFloorEdges(); });
    gridToggle->onValueChanged.AddListener([manager](bool on) { manager->EnableGrid(on); });
    mapToggle->onValueChanged.AddListener([manager](bool on) { manager->SetFloorTexture(on); });
    dropdown->onValueChanged.AddListener([manager](int option) { manager->MapSizeSettingOption(option); });
    // Added after the manager's own dropdown listener. Keep this order, so that the manager's
    // switch of panels is registered ahead of the layout of the picture.
    WireReferencePanel(referencePanel, dropdown);
    WireSettingsButton(settingsButton, settings, lockPanel);
    saveButton->onClick.AddListener([manager] { manager->SaveSettingsPanelButton(); });
    // Cancel and the X pass false, and only the warning's Yes passes true, so the argument tells
    // the manager whether leaving has been confirmed.
    cancelButton->onClick.AddListener([manager] { manager->CloseSettingsPanel(false); });
    xButton->onClick.AddListener([manager] { manager->CloseSettingsPanel(false); });
    warningYes->onClick.AddListener([manager] { manager->CloseSettingsPanel(true); });
    // Only hides the warning; the settings panel and the values in it stay as they are.
    warningNo->onClick.AddListener([warning] { warning->SetActive(false); });
    for (std::size_t i = 0; i < 6; ++i) {
        // Copied out of the table, because `rows` is a local array and is gone by the time a
        // slider is moved.
        auto set = rows[i].set;
        Slider* slider = sliders[i];
        InputField* field = fields[i];
        // Slider and field each update the other without a notification. Otherwise one input would
        // go back and forth between them and call the setter more than once.
        slider->onValueChanged.AddListener([manager, set, field](float v) {
            set(manager, v);
            field->SetTextWithoutNotify(SettingsPanelLoad::Text(v));
        });
        // Waits for the end of the edit, so a number that is only half typed, such as the 1 on the
        // way to 120, is not applied.
        field->onEndEdit.AddListener([manager, set, slider, field](const std::string& text) {
            // Text that is no number leaves the setting; the field shows it again.
            if (auto v = SettingsPanelLoad::Parse(text)) {
                set(manager, *v);
                // With a notification the slider's own listener would run, call the setter a
                // second time and rewrite the field that was just edited.
                slider->SetValueWithoutNotify(*v);
            }
            (void)field;
        });
    }
    // Starts the components with all references and listeners in place. Anything they need at
    // their start must be set above this line.
    editor->SetActive(true);
}
