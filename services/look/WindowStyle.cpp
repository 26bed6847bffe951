#include "services/look/WindowStyle.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace {

Vector4 Mix(Vector4 a, Vector4 b, float t)
{
    return a + (b - a) * t;
}

Vector4 Faded(Vector4 c)
{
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
        base = Vector4(1.0f);
        break;
    }
    const Vector4 white(1.0f);
    const Vector4 black(0.0f, 0.0f, 0.0f, 1.0f);
    colors.normalColor = base;
    colors.highlightedColor = kind == Kind::ROW ? kPanelLine : Mix(base, white, 0.2f);
    colors.pressedColor = kind == Kind::ROW ? kChromeLight : Mix(base, black, 0.25f);
    // Focus for keyboard use: rows take the accent's tone, controls a lighter one of their own.
    colors.selectedColor = kind == Kind::ROW ? Mix(kAccent, white, 0.75f) : Mix(base, kAccent, 0.35f);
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
    rt->sizeDelta = Vector2(0.0f, height);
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

Image* WindowStyle::Fill(GameObject* go, Vector4 color, bool raycastTarget)
{
    RectTransform::Get(go);
    Image* image = go->AddComponent<Image>();
    image->color = color;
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
    label->raycastTarget = false;
    return label;
}

Button* WindowStyle::MakeButton(GameObject* go, const std::string& caption, Kind kind)
{
    Image* face = Fill(go, Vector4(1.0f), true);
    Button* button = go->AddComponent<Button>();
    button->targetGraphic = face;
    button->SetColors(Colors(kind));
    if (LayoutElement* element = go->AddComponent<LayoutElement>()) {
        element->minHeight = kTouch;
        element->minWidth = kTouch;
    }
    const Vector4 ink = kind == Kind::ROW ? kText : kTextOnChrome;
    Label(Stretched("Text", go->transform(), 2 * kGrid, 0, 2 * kGrid, 0), caption, kLabel, TextAnchor::MIDDLE_CENTER,
          ink);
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
    rt->sizeDelta = Vector2(0.0f, 0.5f * kGrid);
    rt->anchoredPosition = Vector2(0.0f);
    toggle->graphic = Fill(mark, kAccent);
    Text* label = Label(Stretched("Text", go->transform(), kGrid, kGrid, kGrid, 0), caption, kLabel,
                        TextAnchor::MIDDLE_CENTER, kTextOnChrome);
    if (captionOut)
        *captionOut = label;
    return toggle;
}

ScrollRect* WindowStyle::MakeScrollList(GameObject* go)
{
    RectTransform::Get(go);
    GameObject* viewport = Stretched("Viewport", go->transform(), 0, 0, 2 * kGrid + kGrid, 0);
    Fill(viewport, kPanel, true); // catches drags and the wheel between rows
    viewport->AddComponent<RectMask2D>();

    GameObject* content = GameObject::Create("Content", viewport->transform());
    RectTransform* contentRect = RectTransform::Get(content);
    contentRect->anchorMin = Vector2(0.0f, 1.0f);
    contentRect->anchorMax = Vector2(1.0f, 1.0f);
    contentRect->pivot = Vector2(0.5f, 1.0f);
    contentRect->sizeDelta = Vector2(0.0f, 0.0f);
    contentRect->anchoredPosition = Vector2(0.0f);
    auto* column = content->AddComponent<VerticalLayoutGroup>();
    column->padding = RectOffset{static_cast<int>(kGrid), static_cast<int>(kGrid), static_cast<int>(kGrid),
                                 static_cast<int>(kGrid)};
    column->spacing = kGrid;
    column->childControlWidth = true;
    column->childControlHeight = true;
    column->childForceExpandWidth = true;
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
    scrollbar->handleRect = RectTransform::Get(handle);
    scrollbar->targetGraphic = handleImage;
    scrollbar->SetColors(Colors(Kind::CHROME));

    ScrollRect* scroll = go->AddComponent<ScrollRect>();
    scroll->content = contentRect;
    scroll->viewport = RectTransform::Get(viewport);
    scroll->horizontal = false;
    scroll->verticalScrollbar = scrollbar;
    return scroll;
}

Text* WindowStyle::TitleBar(Transform* parent, const std::string& title)
{
    GameObject* bar = TopBand("TitleBar", parent, kBarHeight);
    Fill(bar, kChromeDark);
    return Label(Stretched("Title", bar->transform(), 3 * kGrid, 0, 3 * kGrid, 0), title, kHeading,
                 TextAnchor::MIDDLE_LEFT, kTextOnChrome);
}
