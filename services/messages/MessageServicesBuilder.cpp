#include "services/messages/MessageServicesBuilder.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/hub/Managers.h"
#include "services/localization/LocalizedText.h"
#include "services/messages/MessageManager.h"
#include "services/messages/WindowPopup.h"
#include "services/messages/WindowPopupInfo.h"
#include "services/look/WindowStyle.h"

#include <string>

namespace {

// Geometry of the two pop-ups; colours and type come from WindowStyle.
constexpr float kGrid = WindowStyle::kGrid;
constexpr float kPanelWidth = 640.0f;
constexpr float kPanelHeight = 320.0f;
constexpr float kHeaderHeight = 7 * kGrid;   // 56
constexpr float kButtonWidth = 20 * kGrid;   // 160
constexpr float kButtonHeight = WindowStyle::kTouch;
constexpr float kMargin = 3 * kGrid;         // 24
constexpr float kTitleSize = WindowStyle::kHeading;
constexpr float kMessageSize = WindowStyle::kLabel;

LocalizedText* Caption(GameObject* go, const std::string& key)
{
    LocalizedText* caption = go->AddComponent<LocalizedText>();
    caption->key = key;
    return caption;
}

struct Shell {
    GameObject* root;
    GameObject* panel;
    LocalizedText* title;
    Text* message;
};

// The overlay canvas with its backdrop (which catches the pointer, so the
// pop-up is modal), the panel, the header with the title and the text.
Shell BuildShell(const char* name, Transform* hub, int sortingOrder, const std::string& titleKey)
{
    Shell shell{};
    shell.root = WindowStyle::Stretched(name, hub);
    shell.root->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    WindowStyle::Fill(shell.root, WindowStyle::kBackdrop, true);

    shell.panel = WindowStyle::Centered("Panel", shell.root->transform(), kPanelWidth, kPanelHeight);
    WindowStyle::Fill(shell.panel, WindowStyle::kPanel, true);
    GameObject* header = WindowStyle::TopBand("Header", shell.panel->transform(), kHeaderHeight);
    WindowStyle::Fill(header, WindowStyle::kChrome);

    // The title keeps to the header's one line, shrinking when a translation is long.
    GameObject* title = WindowStyle::Stretched("Title", header->transform(), kMargin, 0, kMargin, 0);
    Text* titleText = WindowStyle::Label(title, "", kTitleSize, TextAnchor::MIDDLE_LEFT, WindowStyle::kTextOnChrome);
    titleText->fontStyle = FontStyle::BOLD;
    titleText->horizontalOverflow = HorizontalWrapMode::OVERFLOW;
    titleText->bestFit = true;
    titleText->bestFitMinSize = static_cast<int>(WindowStyle::kBody);
    titleText->bestFitMaxSize = static_cast<int>(kTitleSize);
    shell.title = Caption(title, titleKey);

    // The text wraps at word boundaries inside the panel; a text too long
    // for it at the label size shrinks, down to the body size, rather than
    // being cut.
    GameObject* message = WindowStyle::Stretched("Message", shell.panel->transform(), kMargin,
                                                 kButtonHeight + 2 * kMargin, kMargin, kHeaderHeight + kMargin);
    shell.message = WindowStyle::Label(message, "", kMessageSize, TextAnchor::UPPER_LEFT, WindowStyle::kText);
    shell.message->horizontalOverflow = HorizontalWrapMode::WRAP;
    shell.message->bestFit = true;
    shell.message->bestFitMinSize = static_cast<int>(WindowStyle::kBody);
    shell.message->bestFitMaxSize = static_cast<int>(kMessageSize);
    return shell;
}

// The row of answers along the panel's lower edge, the buttons at its right
// end in sibling order, each as wide as its caption asks (at least a
// button width), so that a longer translation widens its button instead of
// being cut.
Transform* BuildButtonRow(GameObject* panel)
{
    GameObject* row = GameObject::Create("Buttons", panel->transform());
    RectTransform* rt = RectTransform::Get(row);
    rt->anchorMin = Vector2(0.0f, 0.0f);
    rt->anchorMax = Vector2(1.0f, 0.0f);
    rt->pivot = Vector2(0.5f, 0.0f);
    rt->SetOffsetMin(Vector2(kMargin, kMargin));
    rt->SetOffsetMax(Vector2(-kMargin, kMargin + kButtonHeight));
    auto* layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = 2 * kGrid;
    layout->childAlignment = TextAnchor::MIDDLE_RIGHT;
    layout->childControlWidth = layout->childControlHeight = true;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = true;
    return row->transform();
}

// A button of the product's look in the row, its caption bound to `key`.
Button* BuildButton(Transform* row, const char* name, WindowStyle::Kind kind, const std::string& key,
                    LocalizedText*& caption)
{
    GameObject* go = GameObject::Create(name, row);
    Button* button = WindowStyle::MakeButton(go, "", kind);
    LayoutElement* size = go->GetComponent<LayoutElement>();
    size->minWidth = kButtonWidth;
    size->flexibleWidth = 0.0f; // never stretched over the row
    caption = Caption(WindowStyle::CaptionOf(go)->gameObject(), key);
    return button;
}

WindowPopup* BuildQuestion(Transform* hub)
{
    Shell shell = BuildShell("WindowPopup", hub, kQuestionPopupSortingOrder, "vesk_popupQuestionTitle");
    WindowPopup* popup = shell.root->AddComponent<WindowPopup>();
    popup->title = shell.title;
    popup->confirmationMessageReference = shell.message;
    LocalizedText* accept = nullptr;
    LocalizedText* cancel = nullptr;
    Transform* row = BuildButtonRow(shell.panel);
    BuildButton(row, "ButtonCancel", WindowStyle::Kind::CHROME, "vesk_cancel", cancel)
        ->onClick.AddPersistentListener(popup, &WindowPopup::CancelButton);
    BuildButton(row, "ButtonAccept", WindowStyle::Kind::PRIMARY, "vesk_accept", accept)
        ->onClick.AddPersistentListener(popup, &WindowPopup::AcceptButton);
    popup->buttonAccept = accept;
    popup->buttonCancel = cancel;
    shell.root->SetActive(false);
    return popup;
}

WindowPopupInfo* BuildNotice(Transform* hub)
{
    Shell shell = BuildShell("WindowPopupInfo", hub, kNoticePopupSortingOrder, "vesk_popupInfoTitle");
    WindowPopupInfo* popup = shell.root->AddComponent<WindowPopupInfo>();
    popup->title = shell.title;
    popup->confirmationMessageReference = shell.message;
    LocalizedText* accept = nullptr;
    BuildButton(BuildButtonRow(shell.panel), "ButtonAccept", WindowStyle::Kind::PRIMARY, "vesk_accept", accept)
        ->onClick.AddPersistentListener(popup, &WindowPopupInfo::AcceptButton);
    popup->buttonAccept = accept;
    shell.root->SetActive(false);
    return popup;
}

} // namespace

MessageManager* BuildMessageServices(Managers* managers, Transform* hub)
{
    WindowPopup* question = BuildQuestion(hub);
    WindowPopupInfo* notice = BuildNotice(hub);
    MessageManager* messages = hub->gameObject()->AddComponent<MessageManager>();
    messages->cachedDatabase = managers->database;
    messages->windowPopupReference = question;
    messages->windowPopupInfoReference = notice;
    managers->messages = messages;
    return messages;
}
