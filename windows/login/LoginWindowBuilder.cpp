/*
 * Assembles the login window from code: backdrop, panel, title bar, two captioned fields, message
 * line and two buttons. The helpers each place one kind of element, and BuildLoginWindow stacks
 * the bands downward from the panel's top edge while the buttons hang from its bottom corners. The
 * WindowLogin component is added once the controls exist, gets references to them, and is then
 * handed to the focus ring, which reads those references when it starts.
 */
#include "windows/login/LoginWindowBuilder.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/hub/Managers.h"
#include "services/localization/LocalizedText.h"
#include "services/widgets/RepositionLoginScreen.h"
#include "windows/login/LoginTab.h"
#include "windows/login/LoginTabViewer.h"
#include "windows/login/WindowLogin.h"
#include "services/look/WindowStyle.h"

#include <string>

namespace {

// Geometry of the login window; colours and type come from WindowStyle.
constexpr float kGrid = WindowStyle::kGrid;
constexpr float kMargin = 3 * kGrid;      // 24
constexpr float kPanelWidth = 70 * kGrid;  // 560
constexpr float kPanelHeight = 52 * kGrid; // 416
constexpr float kBarHeight = 8 * kGrid;    // 64
constexpr float kCaptionHeight = 3 * kGrid;
constexpr float kTarget = WindowStyle::kTouch;
constexpr float kButtonWidth = 20 * kGrid; // 160
constexpr float kBody = WindowStyle::kBody;
constexpr float kLabel = WindowStyle::kLabel;
constexpr float kHeading = WindowStyle::kHeading;

// Makes the object exactly as large as its parent: the anchors sit on the parent's opposite
// corners, and a zero sizeDelta adds nothing to the distance between them.
RectTransform* Stretch(GameObject* go)
{
    RectTransform* rt = RectTransform::Get(go);
    rt->anchorMin = Vector2(0.0f);
    rt->anchorMax = Vector2(1.0f);
    rt->pivot = Vector2(0.5f);
    rt->sizeDelta = Vector2(0.0f);
    rt->anchoredPosition = Vector2(0.0f);
    return rt;
}

// A band across the panel, inset by the margin on both sides, `top` below
// the panel's upper edge.
GameObject* Band(const char* name, Transform* parent, float top, float height, float inset = kMargin)
{
    GameObject* go = GameObject::Create(name, parent);
    RectTransform* rt = RectTransform::Get(go);
    rt->anchorMin = Vector2(0.0f, 1.0f);
    rt->anchorMax = Vector2(1.0f, 1.0f);
    rt->pivot = Vector2(0.5f, 1.0f);
    // With anchors spread across the parent's width, the x of sizeDelta is a difference from that
    // width: in the 560 wide panel an inset of 24 gives -48, so the band is 512 wide. The y is the
    // plain height, because both anchors share the upper edge.
    rt->sizeDelta = Vector2(-2 * inset, height);
    // The y axis points up, so a distance below the upper edge has to be negative.
    rt->anchoredPosition = Vector2(0.0f, -top);
    return go;
}

Text* AddLabel(GameObject* go, float size, FontStyle style, TextAnchor alignment, Vector4 color)
{
    Text* text = go->AddComponent<Text>();
    text->fontSize = size;
    text->fontStyle = style;
    text->alignment = alignment;
    text->color = color;
    // Labels let the pointer through to whatever lies beneath them.
    text->raycastTarget = false;
    return text;
}

void Caption(GameObject* go, const std::string& key) { go->AddComponent<LocalizedText>()->key = key; }

// Each input field is a band as high as a touch target; `kind` decides whether it is a plain line
// or a password.
InputField* Field(const char* name, Transform* panel, float top, WindowStyle::FieldKind kind)
{
    return WindowStyle::MakeInputField(Band(name, panel, top, kTarget), kind);
}

// The primary button goes to the panel's lower right corner, the other one to the lower left. Both
// use the same height and margin, so they line up in one row.
Button* MakeButton(const char* name, Transform* panel, bool primary, const std::string& key)
{
    GameObject* go = GameObject::Create(name, panel);
    RectTransform* rt = RectTransform::Get(go);
    Vector2 corner = primary ? Vector2(1.0f, 0.0f) : Vector2(0.0f, 0.0f);
    // Anchor and pivot are the same corner, so the offset below is the gap between the two
    // corners: x is -24 for the primary button and 24 for the other, y is 24 for both.
    rt->anchorMin = rt->anchorMax = rt->pivot = corner;
    rt->sizeDelta = Vector2(kButtonWidth, kTarget);
    rt->anchoredPosition = Vector2(primary ? -kMargin : kMargin, kMargin);
    // Created with an empty caption because the text comes from the localization key, which is
    // attached to the caption object afterwards.
    Button* button =
        WindowStyle::MakeButton(go, "", primary ? WindowStyle::Kind::PRIMARY : WindowStyle::Kind::CHROME);
    Caption(WindowStyle::CaptionOf(go)->gameObject(), key);
    return button;
}

} // namespace

WindowLogin* BuildLoginWindow(Transform* canvas)
{
    GameObject* root = GameObject::Create("WindowLogin", canvas);
    Stretch(root);
    Image* backdrop = root->AddComponent<Image>();
    backdrop->color = WindowStyle::kChrome;
    backdrop->raycastTarget = true;

    GameObject* panel = GameObject::Create("PanelLogin", root->transform());
    RectTransform* panelRect = RectTransform::Get(panel);
    panelRect->anchorMin = panelRect->anchorMax = panelRect->pivot = Vector2(0.5f);
    panelRect->sizeDelta = Vector2(kPanelWidth, kPanelHeight);
    panelRect->anchoredPosition = Vector2(0.0f);
    panel->AddComponent<Image>()->color = WindowStyle::kPanel;
    Transform* p = panel->transform();

    // The inset of 0 overrides the default margin, so the bar reaches both edges of the panel.
    GameObject* bar = Band("TitleBar", p, 0.0f, kBarHeight, 0.0f);
    bar->AddComponent<Image>()->color = WindowStyle::kChromeDark;
    GameObject* title = GameObject::Create("Title", bar->transform());
    RectTransform* titleRect = Stretch(title);
    // Pulls the stretched title in by 24 on the left and, with the negative maximum below, by 24
    // on the right.
    titleRect->SetOffsetMin(Vector2(kMargin, 0.0f));
    titleRect->SetOffsetMax(Vector2(-kMargin, 0.0f));
    AddLabel(title, kHeading, FontStyle::BOLD, TextAnchor::MIDDLE_LEFT, WindowStyle::kTextOnChrome);
    Caption(title, "vesk_loginTitle");

    // `top` is the running distance from the panel's upper edge. It starts at 64 + 24 = 88, and
    // the user field follows at 88 + 24 + 8 = 120. With T for kTarget, the message line starts at
    // 184 + 2T and ends at 184 + 3T, while the buttons begin at 416 - 24 - T = 392 - T. The two
    // stay apart only while T is at most 52, so check this sum when changing a height or gap.
    float top = kBarHeight + kMargin;
    GameObject* userCaption = Band("UserCaption", p, top, kCaptionHeight);
    AddLabel(userCaption, kLabel, FontStyle::NORMAL, TextAnchor::MIDDLE_LEFT, WindowStyle::kText);
    Caption(userCaption, "vesk_loginUser");
    top += kCaptionHeight + kGrid;
    InputField* user = Field("InputUser", p, top, WindowStyle::FieldKind::SINGLE_LINE);
    top += kTarget + 2 * kGrid;

    GameObject* passwordCaption = Band("PasswordCaption", p, top, kCaptionHeight);
    AddLabel(passwordCaption, kLabel, FontStyle::NORMAL, TextAnchor::MIDDLE_LEFT, WindowStyle::kText);
    Caption(passwordCaption, "vesk_loginPassword");
    top += kCaptionHeight + kGrid;
    InputField* password = Field("InputPassword", p, top, WindowStyle::FieldKind::PASSWORD);
    top += kTarget + 2 * kGrid;

    GameObject* message = Band("LoginMessage", p, top, kTarget);
    Text* messageText = AddLabel(message, kBody, FontStyle::NORMAL, TextAnchor::MIDDLE_LEFT, WindowStyle::kText);
    messageText->richText = true;

    Button* exit = MakeButton("ButtonExit", p, false, "vesk_exit");
    Button* login = MakeButton("ButtonLogin", p, true, "vesk_loginButton");

    // The references are filled before a focus ring is added below, since the ring builds its list
    // from them and leaves out a control that is null.
    WindowLogin* window = root->AddComponent<WindowLogin>();
    window->userInputField = user;
    window->passwordInputField = password;
    window->loginButton = login;
    window->loginMessage = messageText;
    login->onClick.AddPersistentListener(window, &WindowLogin::LoginButton);
    exit->onClick.AddPersistentListener(window, &WindowLogin::ExitButton);

    RepositionLoginScreen* reposition = root->AddComponent<RepositionLoginScreen>();
    // The component sits on the root but is given the panel's rectangle, so the panel is what it
    // works on.
    reposition->rectTransform = panelRect;

    // The edition is read once, here, so isViewer must have its final value before the window is
    // built. The window reference has to be in place by the time the ring's Start runs.
    if (Managers::isViewer)
        root->AddComponent<LoginTabViewer>()->windowLogin = window;
    else
        root->AddComponent<LoginTab>()->windowLoginReference = window;
    return window;
}
