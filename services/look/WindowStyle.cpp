/*
 * Builds the product's controls from engine components, with shared sizes and colours. The placing
 * functions create a named child and set its rectangle, Fill and Label give an object a picture or
 * a text, and the Make functions combine these, add the interactive component and connect it to
 * its parts. Callers create and place the object first, then pass it to a Make function, which
 * adds to it and returns the component for listeners and further settings. Nothing is kept between
 * calls, but some child names matter, because CaptionOf and other code find children by them.
 */
#include "services/look/WindowStyle.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace {

Vector4 Mix(Vector4 a, Vector4 b, float t)
{
    // 0 gives `a` and 1 gives `b`; alpha is mixed along with the colours.
    return a + (b - a) * t;
}

Vector4 Faded(Vector4 c)
{
    // Replaces the alpha rather than scaling it, so the result is equally faint whatever alpha
    // came in.
    return Vector4(c.x, c.y, c.z, 0.45f);
}

} // namespace

ColorBlock WindowStyle::Colors(Kind kind)
{
    ColorBlock colors;
    Vector4 base = kChrome;
    switch (kind) {
    case Kind::CHROME:
        base = kChrome;
        break;
    case Kind::PRIMARY:
        base = kAccent;
        break;
    case Kind::DANGER:
        base = kDanger;
        break;
    case Kind::ROW:
        // Rows are white at rest, and a lighter shade of white would not show, so their other
        // states below take fixed tones instead of mixes from the base.
        base = Vector4(1.0f);
        break;
    }
    const Vector4 white(1.0f);
    const Vector4 black(0.0f, 0.0f, 0.0f, 1.0f);
    colors.normalColor = base;
    // Controls move a fifth of the way to white under the pointer and a quarter of the way to
    // black when pressed: a channel of 0.5 becomes 0.6 and 0.375.
    colors.highlightedColor = kind == Kind::ROW ? kPanelLine : Mix(base, white, 0.2f);
    colors.pressedColor = kind == Kind::ROW ? kChromeLight : Mix(base, black, 0.25f);
    // Focus for keyboard use: rows take the accent's tone, controls a lighter one of their own.
    colors.selectedColor = kind == Kind::ROW ? Mix(kAccent, white, 0.75f) : Mix(base, kAccent, 0.35f);
    // Primary and danger buttons fade to the same chrome as ordinary ones, so a disabled control
    // does not keep its signal colour.
    colors.disabledColor = Faded(kind == Kind::ROW ? kPanelLine : kChrome);
    colors.colorMultiplier = 1.0f;
    colors.fadeDuration = 0.1f;
    return colors;
}

GameObject* WindowStyle::Stretched(const std::string& name, Transform* parent, float left, float bottom, float right,
                                   float top)
{
    GameObject* go = GameObject::Create(name, parent);
    RectTransform* rt = RectTransform::Get(go);
    rt->anchorMin = Vector2(0.0f);
    rt->anchorMax = Vector2(1.0f);
    rt->pivot = Vector2(0.5f);
    // The four arguments are insets, positive towards the inside. The upper right offset is
    // measured from the parent's upper right corner, so right and top change sign: insets of 1 all
    // round give (1, 1) and (-1, -1).
    rt->SetOffsetMin(Vector2(left, bottom));
    rt->SetOffsetMax(Vector2(-right, -top));
    return go;
}

GameObject* WindowStyle::TopBand(const std::string& name, Transform* parent, float height, float top)
{
    GameObject* go = GameObject::Create(name, parent);
    RectTransform* rt = RectTransform::Get(go);
    rt->anchorMin = Vector2(0.0f, 1.0f);
    rt->anchorMax = Vector2(1.0f, 1.0f);
    rt->pivot = Vector2(0.5f, 1.0f);
    // With the anchors on both sides, a width of 0 means exactly the parent's width; the height is
    // absolute because both anchors lie on the top edge.
    rt->sizeDelta = Vector2(0.0f, height);
    // `top` counts downwards from the parent's top edge, against the y axis.
    rt->anchoredPosition = Vector2(0.0f, -top);
    return go;
}

GameObject* WindowStyle::Centered(const std::string& name, Transform* parent, float width, float height)
{
    GameObject* go = GameObject::Create(name, parent);
    RectTransform* rt = RectTransform::Get(go);
    rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(0.5f);
    rt->sizeDelta = Vector2(width, height);
    rt->anchoredPosition = Vector2(0.0f);
    return go;
}

GameObject* WindowStyle::Placed(const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset, Vector2 size)
{
    GameObject* go = GameObject::Create(name, parent);
    RectTransform* rt = RectTransform::Get(go);
    // Anchor and pivot are the same point, so `offset` runs from a corner of the parent to the
    // same corner of the child. With the anchor (1, 0) and the offset (-24, 24) the child's lower
    // right corner lies 24 units inside the parent's.
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->anchoredPosition = offset;
    rt->sizeDelta = size;
    return go;
}

Canvas* WindowStyle::ReferenceCanvas(const std::string& name)
{
    GameObject* root = GameObject::Create(name);
    RectTransform::Get(root);
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->renderMode = Canvas::RenderMode::SCREEN_SPACE_OVERLAY;
    canvas->scaleWithScreenSize = true;
    // Sizes are given in units of a 1920 by 1080 screen and scaled to the real one, with width and
    // height weighing the same.
    canvas->referenceResolution = Vector2(1920.0f, 1080.0f);
    canvas->matchWidthOrHeight = 0.5f;
    return canvas;
}

Image* WindowStyle::Fill(GameObject* go, Vector4 color, bool raycastTarget)
{
    RectTransform::Get(go);
    Image* image = go->AddComponent<Image>();
    image->color = color;
    // Decides whether the picture takes the pointer. Faces and backdrops need it; marks and other
    // decoration go without, so that clicks reach the control they belong to.
    image->raycastTarget = raycastTarget;
    return image;
}

Text* WindowStyle::Label(GameObject* go, const std::string& text, float size, TextAnchor alignment, Vector4 color)
{
    RectTransform::Get(go);
    Text* label = go->AddComponent<Text>();
    label->SetText(text);
    label->fontSize = size;
    label->alignment = alignment;
    label->color = color;
    // A caption lies over its control's face, so it must let the pointer through for the control
    // to be clicked.
    label->raycastTarget = false;
    return label;
}

namespace {

// Lays the caption out over the control with the given side and bottom
// padding; the control's preferred size (in a parent layout group) is the
// caption's one-line size plus that padding.
void PadCaption(GameObject* control, int side, int bottom)
{
    auto* padding = control->AddComponent<HorizontalLayoutGroup>();
    padding->padding = RectOffset{side, side, 0, bottom};
    // The group sets the caption's rectangle from here on, so the padding counts and not the
    // insets the caption was created with. Other children of the control need ignoreLayout to stay
    // out of it.
    padding->childControlWidth = padding->childControlHeight = true;
    padding->childForceExpandWidth = padding->childForceExpandHeight = true;
}

} // namespace

void WindowStyle::FitCaption(Text* caption)
{
    caption->horizontalOverflow = HorizontalWrapMode::OVERFLOW;
    // The text shrinks from kLabel down to kBody at the least when room is short. This replaces
    // the size given to Label.
    caption->bestFit = true;
    caption->bestFitMinSize = static_cast<int>(kBody);
    caption->bestFitMaxSize = static_cast<int>(kLabel);
    caption->fontSize = kLabel;
}

Text* WindowStyle::CaptionOf(GameObject* control)
{
    // Relies on the child name "Text" that MakeButton and MakeTab give their captions. A
    // dropdown's caption is called "Label", so it is not found here and the result is null.
    Transform* t = control ? control->transform()->Find("Text") : nullptr;
    return t ? t->gameObject()->GetComponent<Text>() : nullptr;
}

Button* WindowStyle::MakeButton(GameObject* go, const std::string& caption, Kind kind)
{
    // The face is plain white; its visible colour comes from the state colours set on the button.
    Image* face = Fill(go, Vector4(1.0f), true);
    Button* button = go->AddComponent<Button>();
    button->targetGraphic = face;
    button->SetColors(Colors(kind));
    // The width comes from the caption: its one-line width plus padding
    // preferred, its width at the smallest size plus padding at least.
    go->AddComponent<LayoutElement>()->minHeight = kTouch;
    // Rows are light and take the dark-on-light text colour, the other kinds the one meant for
    // chrome.
    const Vector4 ink = kind == Kind::ROW ? kText : kTextOnChrome;
    PadCaption(go, static_cast<int>(2 * kGrid), 0);
    FitCaption(Label(Stretched("Text", go->transform()), caption, kLabel, TextAnchor::MIDDLE_CENTER, ink));
    return button;
}

Toggle* WindowStyle::MakeTab(GameObject* go, const std::string& caption, Text** captionOut)
{
    Image* face = Fill(go, Vector4(1.0f), true);
    Toggle* toggle = go->AddComponent<Toggle>();
    toggle->targetGraphic = face;
    toggle->SetColors(Colors(Kind::CHROME));
    // The selection underline: the toggle's check mark, in the accent colour.
    GameObject* mark = GameObject::Create("Selected", go->transform());
    RectTransform* rt = RectTransform::Get(mark);
    rt->anchorMin = Vector2(0.0f, 0.0f);
    rt->anchorMax = Vector2(1.0f, 0.0f);
    rt->pivot = Vector2(0.5f, 0.0f);
    // Half a grid high along the bottom edge. The caption's bottom padding of one grid keeps the
    // text clear of it.
    rt->sizeDelta = Vector2(0.0f, 0.5f * kGrid);
    rt->anchoredPosition = Vector2(0.0f);
    // The toggle shows and hides this picture with its state, so no listener is needed for the
    // underline.
    toggle->graphic = Fill(mark, kAccent);
    // Without this the layout group that PadCaption adds would place the underline beside the
    // caption as a second column.
    mark->AddComponent<LayoutElement>()->ignoreLayout = true;
    PadCaption(go, static_cast<int>(kGrid), static_cast<int>(kGrid));
    Text* label = Label(Stretched("Text", go->transform()), caption, kLabel, TextAnchor::MIDDLE_CENTER, kTextOnChrome);
    FitCaption(label);
    // Callers that do not need the caption pass null.
    if (captionOut)
        *captionOut = label;
    return toggle;
}

InputField* WindowStyle::MakeInputField(GameObject* go, FieldKind kind)
{
    // The hairline frame takes the pointer too, so a click anywhere on the field focuses it.
    Fill(go, kPanelLine, true);
    // Inset by one unit, so one unit of the frame's colour stays visible on each side.
    Image* face = Fill(Stretched("Face", go->transform(), 1, 1, 1, 1), Vector4(1.0f), true);
    InputField* field = go->AddComponent<InputField>();
    field->targetGraphic = face;
    // Starts from the row colours for the multiplier and the fade time; the state colours are then
    // replaced, so that a field being edited shows the focus tone.
    ColorBlock tints = Colors(Kind::ROW);
    tints.normalColor = Vector4(1.0f);
    tints.highlightedColor = Vector4(0.976f, 0.980f, 0.984f, 1.0f);
    tints.pressedColor = tints.selectedColor = kFocus;
    tints.disabledColor = kDisabled;
    field->SetColors(tints);
    const bool multiLine = kind == FieldKind::MULTI_LINE;
    // A password field is single-line as well; only its content type differs.
    field->SetLineType(multiLine ? InputLineType::MULTI_LINE_NEWLINE : InputLineType::SINGLE_LINE);
    if (kind == FieldKind::PASSWORD)
        field->SetContentType(InputContentType::PASSWORD);

    // What scrolls out of the area (or wraps below it) is clipped.
    GameObject* area = Stretched("TextArea", go->transform(), 1.5f * kGrid, multiLine ? kGrid : 0, 1.5f * kGrid,
                                 multiLine ? kGrid : 0);
    area->AddComponent<RectMask2D>();
    Text* text = Label(Stretched("Text", area->transform()), "", kLabel,
                       multiLine ? TextAnchor::UPPER_LEFT : TextAnchor::MIDDLE_LEFT);
    text->richText = false; // what is typed is shown as typed
    // A single line runs on past the area and is clipped there, while several lines wrap at its
    // width.
    text->horizontalOverflow = multiLine ? HorizontalWrapMode::WRAP : HorizontalWrapMode::OVERFLOW;
    field->textComponent = text;
    return field;
}

ScrollRect* WindowStyle::MakeScrollList(GameObject* go)
{
    RectTransform::Get(go);
    // Three grids stay free on the right: two for the scrollbar and one as a gap.
    GameObject* viewport = Stretched("Viewport", go->transform(), 0, 0, 2 * kGrid + kGrid, 0);
    Fill(viewport, kPanel, true); // catches drags and the wheel between rows
    viewport->AddComponent<RectMask2D>();

    GameObject* content = GameObject::Create("Content", viewport->transform());
    RectTransform* contentRect = RectTransform::Get(content);
    contentRect->anchorMin = Vector2(0.0f, 1.0f);
    contentRect->anchorMax = Vector2(1.0f, 1.0f);
    // Anchored and pivoted at the top, the content grows downwards as rows are added, and position
    // 0 shows its beginning.
    contentRect->pivot = Vector2(0.5f, 1.0f);
    // The height is left at 0 because the ContentSizeFitter below sets it from the rows.
    contentRect->sizeDelta = Vector2(0.0f, 0.0f);
    contentRect->anchoredPosition = Vector2(0.0f);
    auto* column = content->AddComponent<VerticalLayoutGroup>();
    column->padding = RectOffset{static_cast<int>(kGrid), static_cast<int>(kGrid), static_cast<int>(kGrid),
                                 static_cast<int>(kGrid)};
    column->spacing = kGrid;
    column->childControlWidth = true;
    column->childControlHeight = true;
    column->childForceExpandWidth = true;
    // Rows keep their preferred heights; a short list leaves room below it instead of stretching
    // its rows.
    column->childForceExpandHeight = false;
    content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PREFERRED_SIZE;

    GameObject* bar = GameObject::Create("Scrollbar", go->transform());
    RectTransform* barRect = RectTransform::Get(bar);
    barRect->anchorMin = Vector2(1.0f, 0.0f);
    barRect->anchorMax = Vector2(1.0f, 1.0f);
    barRect->pivot = Vector2(1.0f, 0.5f);
    barRect->sizeDelta = Vector2(2 * kGrid, 0.0f);
    barRect->anchoredPosition = Vector2(0.0f);
    Fill(bar, kPanelLine, true);
    GameObject* handle = Stretched("Handle", bar->transform());
    Image* handleImage = Fill(handle, Vector4(1.0f), true);
    Scrollbar* scrollbar = bar->AddComponent<Scrollbar>();
    scrollbar->direction = Scrollbar::Direction::BOTTOM_TO_TOP;
    // The scrollbar moves and sizes this rectangle inside the bar, so the handle's own stretch is
    // just its starting state.
    scrollbar->handleRect = RectTransform::Get(handle);
    scrollbar->targetGraphic = handleImage;
    scrollbar->SetColors(Colors(Kind::CHROME));

    ScrollRect* scroll = go->AddComponent<ScrollRect>();
    scroll->content = contentRect;
    scroll->viewport = RectTransform::Get(viewport);
    // Rows are as wide as the viewport, so there is nothing to scroll sideways.
    scroll->horizontal = false;
    scroll->verticalScrollbar = scrollbar;
    return scroll;
}

Text* WindowStyle::TitleBar(Transform* parent, const std::string& title)
{
    // Takes kBarHeight from the top of the parent without reserving it: content has to start lower
    // by itself, as the file dialog does with its navigation line.
    GameObject* bar = TopBand("TitleBar", parent, kBarHeight);
    Fill(bar, kChromeDark);
    return Label(Stretched("Title", bar->transform(), 3 * kGrid, 0, 3 * kGrid, 0), title, kHeading,
                 TextAnchor::MIDDLE_LEFT, kTextOnChrome);
}

Toggle* WindowStyle::MakeCheck(GameObject* go, Image** markOut)
{
    // The caller may already have given the object a LayoutElement; that one is adjusted, so the
    // object does not end up with two.
    LayoutElement* element = go->GetComponent<LayoutElement>();
    if (!element)
        element = go->AddComponent<LayoutElement>();
    element->minWidth = element->preferredWidth = kTouch;
    element->minHeight = kTouch;
    // The box: a hairline frame around a white face, both under the pointer.
    GameObject* box = Centered("Box", go->transform(), 4 * kGrid, 4 * kGrid);
    Fill(box, kChrome, true);
    // An inset of 2 leaves the frame visible, and the mark lies another 4 inside the face, 6 from
    // the box's edge.
    Image* face = Fill(Stretched("Face", box->transform(), 2, 2, 2, 2), Vector4(1.0f), true);
    // Fully transparent, yet it still receives clicks, so the area around the small box works as
    // well.
    Fill(go, Vector4(0.0f), true); // the whole touch target takes the pointer
    Toggle* toggle = go->AddComponent<Toggle>();
    toggle->targetGraphic = face;
    ColorBlock tints = Colors(Kind::ROW);
    tints.normalColor = Vector4(1.0f);
    toggle->SetColors(tints);
    Image* mark = Fill(Stretched("Mark", face->gameObject()->transform(), 4, 4, 4, 4), kAccent);
    // The toggle shows the mark while it is on. Its picture also goes out through markOut, for
    // callers that want to change it.
    toggle->graphic = mark;
    if (markOut)
        *markOut = mark;
    return toggle;
}

Slider* WindowStyle::MakeSlider(GameObject* go, float min, float max, bool whole)
{
    // Two grids are cut off above and below, so the track is a band thinner than the handle. The
    // fill area has the same insets and covers it exactly.
    Fill(Stretched("Track", go->transform(), 0, 2 * kGrid, 0, 2 * kGrid), kPanelLine, true);
    GameObject* fillArea = Stretched("FillArea", go->transform(), 0, 2 * kGrid, 0, 2 * kGrid);
    GameObject* fill = Stretched("Fill", fillArea->transform());
    Fill(fill, kAccent);
    // One grid on each side is half the handle's width, so at either end of the range the centred
    // handle stops flush with the control's edge.
    GameObject* handleArea = Stretched("HandleArea", go->transform(), kGrid, 0, kGrid, 0);
    GameObject* handle = Placed("Handle", handleArea->transform(), Vector2(0.5f), Vector2(0.0f), Vector2(2 * kGrid, 4 * kGrid));
    RectTransform* handleRect = RectTransform::Get(handle);
    // Replaces the centred anchors from Placed: the handle now spans the area's full height, and
    // the slider moves it along x. The height of 0 below adds nothing to that span, so the 4 grids
    // given to Placed no longer count.
    handleRect->anchorMin = Vector2(0.0f, 0.0f);
    handleRect->anchorMax = Vector2(0.0f, 1.0f);
    handleRect->sizeDelta = Vector2(2 * kGrid, 0.0f);
    Image* handleImage = Fill(handle, Vector4(1.0f), true);
    Slider* slider = go->AddComponent<Slider>();
    slider->targetGraphic = handleImage;
    slider->SetColors(Colors(Kind::PRIMARY));
    // From the value the slider drives both rectangles, the fill's extent and the handle's place.
    slider->fillRect = RectTransform::Get(fill);
    slider->handleRect = handleRect;
    slider->SetMinValue(min);
    slider->SetMaxValue(max);
    slider->SetWholeNumbers(whole);
    return slider;
}

Dropdown* WindowStyle::MakeDropdown(GameObject* go)
{
    Image* face = Fill(go, Vector4(1.0f), true);
    Dropdown* dropdown = go->AddComponent<Dropdown>();
    dropdown->targetGraphic = face;
    dropdown->SetColors(Colors(Kind::CHROME));
    LayoutElement* element = go->GetComponent<LayoutElement>();
    // An existing LayoutElement is reused, as in MakeCheck.
    if (!element)
        element = go->AddComponent<LayoutElement>();
    element->minHeight = kTouch;
    Text* caption = Label(Stretched("Label", go->transform(), 2 * kGrid, 0, 2 * kGrid, 0), "", kLabel,
                          TextAnchor::MIDDLE_LEFT, kTextOnChrome);
    FitCaption(caption);
    dropdown->captionText = caption;

    // The list: a column of item rows under the control, as wide as it.
    GameObject* list = GameObject::Create("Template", go->transform());
    RectTransform* rt = RectTransform::Get(list);
    rt->anchorMin = Vector2(0.0f, 0.0f);
    rt->anchorMax = Vector2(1.0f, 0.0f);
    // The pivot at the top and the anchors on the control's bottom edge make the list hang
    // directly below the control.
    rt->pivot = Vector2(0.5f, 1.0f);
    // High enough for six items, each kTouch high.
    rt->sizeDelta = Vector2(0.0f, 6 * kTouch);
    rt->anchoredPosition = Vector2(0.0f);
    Fill(list, kPanel, true);
    auto* column = list->AddComponent<VerticalLayoutGroup>();
    column->childControlWidth = true;
    column->childForceExpandWidth = true;
    // Items keep the height from their own sizeDelta, which is why the item below sets kTouch
    // there and has no LayoutElement.
    column->childControlHeight = false;
    column->childForceExpandHeight = false;
    GameObject* item = GameObject::Create("Item", list->transform());
    RectTransform::Get(item)->sizeDelta = Vector2(0.0f, kTouch);
    Image* itemFace = Fill(item, Vector4(1.0f), true);
    Toggle* itemToggle = item->AddComponent<Toggle>();
    itemToggle->targetGraphic = itemFace;
    itemToggle->SetColors(Colors(Kind::ROW));
    Text* itemLabel = Label(Stretched("Label", item->transform(), 2 * kGrid, 0, 2 * kGrid, 0), "", kLabel);
    FitCaption(itemLabel);
    // The dropdown needs these references into the template to know which parts of an item carry
    // the choice and the text.
    dropdown->itemToggle = itemToggle;
    dropdown->itemText = itemLabel;
    dropdown->listTemplate = rt;
    // Hidden last, once it is complete, so the bare template does not show under the closed
    // control.
    list->SetActive(false);
    return dropdown;
}
