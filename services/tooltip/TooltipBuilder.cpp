/*
 * Builds the tooltip's object tree in code and wires it to its TooltipManager. The frame holds a
 * background inset by the border and a clipping mask inset by the margins, and the mask holds two
 * copies of the text. The wrapped copy yields the height the text needs at the available width,
 * the unwrapped one the width it would take on its own lines; TooltipManager compares both with
 * the inside of the mask. Switching the root on comes last, because that starts the preparation.
 */
#include "services/tooltip/TooltipBuilder.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/hub/Managers.h"
#include "services/look/WindowStyle.h"
#include "services/tooltip/TooltipCanvas.h"
#include "services/tooltip/TooltipManager.h"

namespace {

// The product's look: a slate border around a near-white panel, dark text.
constexpr Vector4 kSlate = WindowStyle::kChrome;
constexpr Vector4 kPanel = WindowStyle::kPanel;
constexpr Vector4 kInk = WindowStyle::kText;

constexpr float kGrid = WindowStyle::kGrid;
// The largest frame; a text taller than it scrolls.
constexpr float kMaxWidth = 60 * kGrid;  // 480
// With the margins taken off, a full-size frame leaves the text 480 - 2 * 16 = 448 units of width
// and 240 - 2 * 8 = 224 of height.
constexpr float kMaxHeight = 30 * kGrid; // 240
constexpr float kBorder = 2.0f;
// Margins between the frame and the text.
constexpr float kMarginX = 2 * kGrid; // 16
constexpr float kMarginY = kGrid;     // 8

// The offsets are measured from the parent's corners, so a positive minimum with a negative
// maximum shrinks the rectangle: (2, 2) and (-2, -2) leave a rim of 2 units on every side.
RectTransform* Stretch(GameObject* go, Vector2 offsetMin, Vector2 offsetMax)
{
    RectTransform* rt = RectTransform::Get(go);
    rt->Stretch();
    rt->pivot = Vector2(0.5f);
    rt->SetOffsetMin(offsetMin);
    rt->SetOffsetMax(offsetMax);
    return rt;
}

// A rectangle hanging from the top-left corner of its parent.
RectTransform* TopLeft(GameObject* go, float anchorMaxX)
{
    RectTransform* rt = RectTransform::Get(go);
    rt->anchorMin = Vector2(0.0f, 1.0f);
    rt->anchorMax = Vector2(anchorMaxX, 1.0f);
    rt->pivot = Vector2(0.0f, 1.0f);
    // A zero sizeDelta adds nothing to the span of the anchors: with anchorMaxX at 1 the width
    // follows the parent, with 0 it is zero until a fitter sets it.
    rt->sizeDelta = Vector2(0.0f);
    rt->anchoredPosition = Vector2(0.0f);
    return rt;
}

Text* Label(GameObject* go, Vector4 color, HorizontalWrapMode wrap)
{
    Text* text = go->AddComponent<Text>();
    text->color = color;
    text->horizontalOverflow = wrap;
    text->verticalOverflow = VerticalWrapMode::OVERFLOW;
    text->alignment = TextAnchor::UPPER_LEFT;
    // The tooltip lies above the windows and next to the pointer. If it caught the pointer, the
    // control beneath could get an exit event and hide the tooltip it had just opened.
    text->raycastTarget = false;
    return text;
}

Image* Fill(GameObject* go, Vector4 color)
{
    Image* image = go->AddComponent<Image>();
    image->color = color;
    image->raycastTarget = false;
    return image;
}

} // namespace

TooltipManager* BuildTooltip(Managers* managers, Transform* hub)
{
    // Built switched off so that the preparation, when the canvas wakes,
    // finds every reference in place.
    GameObject* root = GameObject::Create("TooltipCanvas", hub);
    root->SetActive(false);
    RectTransform::Get(root)->Stretch();
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kTooltipSortingOrder;

    GameObject* frame = GameObject::Create("Tooltip", root->transform());
    RectTransform* frameRect = RectTransform::Get(frame);
    // Anchors that coincide make sizeDelta the frame's own size, and TooltipManager::Update
    // measures the pointer's position from this corner of the parent.
    frameRect->anchorMin = frameRect->anchorMax = Vector2(0.0f);
    frameRect->pivot = Vector2(0.0f);
    frameRect->sizeDelta = Vector2(kMaxWidth, kMaxHeight);
    frameRect->anchoredPosition = Vector2(0.0f);
    Fill(frame, kSlate);

    GameObject* background = GameObject::Create("Background", frame->transform());
    Stretch(background, Vector2(kBorder), Vector2(-kBorder));
    Fill(background, kPanel);

    GameObject* mask = GameObject::Create("Mask", frame->transform());
    RectTransform* maskRect = Stretch(mask, Vector2(kMarginX, kMarginY), Vector2(-kMarginX, -kMarginY));
    mask->AddComponent<RectMask2D>();

    GameObject* text = GameObject::Create("Text", mask->transform());
    RectTransform* textRect = TopLeft(text, 1.0f);
    Text* textTooltip = Label(text, kInk, HorizontalWrapMode::WRAP);
    // Only the height is fitted; the width stays tied to the mask, so the text wraps there and its
    // height can be measured.
    text->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PREFERRED_SIZE;

    // The measuring copy: never drawn (transparent), unwrapped, as wide as its text.
    GameObject* measuring = GameObject::Create("TextResizable", mask->transform());
    RectTransform* measuringRect = TopLeft(measuring, 0.0f);
    Text* textResizable = Label(measuring, Vector4(kInk.x, kInk.y, kInk.z, 0.0f), HorizontalWrapMode::OVERFLOW);
    auto* measuringFitter = measuring->AddComponent<ContentSizeFitter>();
    measuringFitter->horizontalFit = ContentSizeFitter::FitMode::PREFERRED_SIZE;
    measuringFitter->verticalFit = ContentSizeFitter::FitMode::PREFERRED_SIZE;

    // The manager sits on the frame rather than on the canvas root, so switching its object off
    // hides the tooltip while the root stays active.
    TooltipManager* tooltip = frame->AddComponent<TooltipManager>();
    tooltip->textTooltip = textTooltip;
    tooltip->rectTextTooltip = textRect;
    tooltip->textResizable = textResizable;
    tooltip->rectTextResizable = measuringRect;
    tooltip->rectMask = maskRect;
    tooltip->rectTooltip = frameRect;
    tooltip->canvasGroupReference = frame->AddComponent<CanvasGroup>();
    tooltip->canvasReference = canvas;

    TooltipCanvas* preparation = root->AddComponent<TooltipCanvas>();
    preparation->executeScript = true;
    preparation->tooltipManagerReference = tooltip;
    // TooltipItem copies this reference in its Awake, so a source that wakes before this
    // assignment would hold no tooltip.
    managers->tooltip = tooltip;
    root->SetActive(true);
    return tooltip;
}
