/*
 * Builds small UI scenes whose positions the render tests probe as literal screen pixels, so a
 * changed number here needs the matching change in those tests. The canvases made for pixel probes
 * switch off screen scaling, which keeps one unit at one pixel. The builders only create objects;
 * a frame has to run before there is a picture to read.
 */
#include "tests/engine/platform/sdl/TestPanel.h"

#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void BuildTestPanel()
{
    GameObject* canvasObject = GameObject::Create("Canvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->scaleWithScreenSize = false;
    GameObject* panel = GameObject::Create("Panel", canvasObject->transform());
    auto* panelRect = RectTransform::Get(panel);
    // With both anchors and the pivot at the lower-left corner, the panel covers x 100-219 and y
    // 10-49.
    panelRect->anchorMin = panelRect->anchorMax = Vector2(0, 0);
    panelRect->pivot = Vector2(0, 0);
    panelRect->anchoredPosition = Vector2(100, 10);
    panelRect->sizeDelta = Vector2(120, 40);
    // 0.95 * 255 is about 242, the grey that the render test expects near the corner, away from
    // the centred glyphs.
    panel->AddComponent<Image>()->color = Vector4(0.95f, 0.95f, 0.95f, 1.0f);
    GameObject* label = GameObject::Create("Label", panel->transform());
    RectTransform::Get(label)->Stretch();
    auto* text = label->AddComponent<Text>();
    text->fontSize = 24;
    text->color = Vector4(0, 0, 0, 1);
    text->alignment = TextAnchor::MIDDLE_CENTER;
    text->SetText("Hello");
}

float TestCanvasScale()
{
    // An existing canvas is reused with its settings as they are; the reference size and match
    // value are applied only to one created here. A scene that already holds another canvas
    // therefore reports that canvas's factor.
    auto* canvas = FindObjectOfType<Canvas>();
    if (!canvas) {
        canvas = GameObject::Create("Scaled Canvas")->AddComponent<Canvas>();
        canvas->referenceResolution = Vector2(1920, 1080);
        canvas->matchWidthOrHeight = 0.5f;
    }
    return canvas->scaleFactor();
}

void BuildMaskedPanelAndRichLabel()
{
    GameObject* canvasObject = GameObject::Create("Canvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->scaleWithScreenSize = false;
    auto place = [](GameObject* go, Vector2 position, Vector2 size) {
        auto* rt = RectTransform::Get(go);
        rt->anchorMin = rt->anchorMax = Vector2(0, 0);
        rt->pivot = Vector2(0, 0);
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
    };
    GameObject* viewport = GameObject::Create("Viewport", canvasObject->transform());
    place(viewport, {20, 100}, {100, 60});
    viewport->AddComponent<RectMask2D>();
    GameObject* content = GameObject::Create("Content", viewport->transform());
    // Relative to the viewport this spans screen x -30 to 270 and y 50 to 350, overlapping the
    // mask on all four sides. Without clipping, white would show at the probes just outside.
    place(content, {-50, -50}, {300, 300});
    content->AddComponent<Image>();

    GameObject* label = GameObject::Create("Rich", canvasObject->transform());
    place(label, {20, 180}, {280, 50});
    auto* text = label->AddComponent<Text>();
    text->fontSize = 32;
    // Blue is the base colour, which applies again once the colour tag closes; the tag turns only
    // the first word red.
    text->color = Vector4(0, 0, 1, 1);
    text->SetText("<color=#ff0000><b>RED</b></color> blue");
}

GameObject* BuildFocusedInputField()
{
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>()->scaleWithScreenSize = false;
    GameObject* go = GameObject::Create("Field", canvasObject->transform());
    auto* rt = RectTransform::Get(go);
    rt->anchorMin = rt->anchorMax = Vector2(0, 0);
    rt->pivot = Vector2(0, 0);
    rt->anchoredPosition = Vector2(20, 20);
    // The field covers y 20-59; the caret test scans rows 22-57, just inside it.
    rt->sizeDelta = Vector2(200, 40);
    go->AddComponent<Image>();
    GameObject* label = GameObject::Create("Text", go->transform());
    RectTransform::Get(label)->Stretch();
    auto* text = label->AddComponent<Text>();
    text->fontSize = 24;
    text->color = Vector4(0, 0, 0, 1);
    text->richText = false;
    auto* field = go->AddComponent<InputField>();
    field->textComponent = text;
    field->SetText("abc");
    field->ActivateInputField();
    return go;
}

int FocusedFieldCaretX(GameObject* go)
{
    auto* field = go->GetComponent<InputField>();
    Text* text = field->textComponent.get();
    CaretLocation caret = text->layout().CaretPosition(field->model().caretPosition());
    // 20 is the field's left edge as set in BuildFocusedInputField, and the stretched label starts
    // there too; moving the field means changing both. The cast drops the fraction, so the caret
    // test also looks one column to either side.
    return static_cast<int>(20.0f + caret.x);
}

