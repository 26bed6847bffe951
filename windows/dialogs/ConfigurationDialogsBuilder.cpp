/*
 * Builds the object trees of two modal dialogs, one creating a configuration and one editing its
 * details, and wires their controls to the dialog components. BuildBody lays down what both share,
 * then each public function adds its own main button to the same body. The dialogs reach their
 * controls through the references stored here, and clicks and name edits come back through
 * persistent listeners. InitializeWindow is not called here, so the dialogs still lack the hub
 * when the builders return.
 */
#include "windows/dialogs/ConfigurationDialogsBuilder.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/look/WindowStyle.h"
#include "windows/dialogs/WindowConfigurationInfo.h"
#include "windows/dialogs/WindowCreateConfiguration.h"
#include "windows/scenes/WindowSceneParts.h"

#include <string>

namespace {

constexpr float g = WindowStyle::kGrid;

// A caption above a framed text field, in a band `top` below the body's top.
InputField* Field(Transform* body, const std::string& name, const std::string& key, float top, float height,
                  InputLineType lineType)
{
    // The caption takes 4g and the field starts directly under it, so the pair occupies 4g plus
    // `height`, counted from `top`.
    GameObject* caption = WindowStyle::TopBand(name + "Label", body, 4 * g, top);
    WindowSceneParts::Localize(WindowStyle::Label(caption, "", WindowStyle::kLabel), key);

    GameObject* go = WindowStyle::TopBand(name, body, height, top + 4 * g);
    WindowStyle::Fill(go, WindowStyle::kPanelLine, true); // the pointer focuses the field
    // The face is inset by one unit on each side, so the panel-line fill behind it stays visible
    // as the frame.
    GameObject* face = WindowStyle::Stretched("Face", go->transform(), 1, 1, 1, 1);
    Image* image = WindowStyle::Fill(face, Vector4(1.0f));
    InputField* field = go->AddComponent<InputField>();
    field->targetGraphic = image;
    field->SetLineType(lineType);
    GameObject* textObject = WindowStyle::Stretched("Text", go->transform(), 1.5f * g, g, 1.5f * g, g);
    Text* text = WindowStyle::Label(textObject, "", WindowStyle::kLabel,
                                    lineType == InputLineType::SINGLE_LINE ? TextAnchor::MIDDLE_LEFT
                                                                           : TextAnchor::UPPER_LEFT);
    text->richText = false; // what is typed is shown as typed
    if (lineType != InputLineType::SINGLE_LINE)
        text->horizontalOverflow = HorizontalWrapMode::WRAP;
    field->textComponent = text;
    return field;
}

// A button at the body's bottom edge; `fromRight` counts button places from the right.
Button* FooterButton(Transform* body, const std::string& name, const std::string& key, int fromRight,
                     WindowStyle::Kind kind)
{
    GameObject* go = GameObject::Create(name, body);
    RectTransform* rt = RectTransform::Get(go);
    // Anchor and pivot share the body's bottom right corner, so offsets run leftwards from there.
    // Places are 22g apart and buttons 20g wide, leaving a 2g gap: place 0 spans -20g to 0, place
    // 1 spans -42g to -22g.
    rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(1.0f, 0.0f);
    rt->sizeDelta = Vector2(20 * g, WindowStyle::kTouch);
    rt->anchoredPosition = Vector2(-fromRight * 22 * g, 0.0f);
    Button* button = WindowStyle::MakeButton(go, "", kind);
    WindowSceneParts::Localize(go->transform()->Find("Text")->gameObject()->GetComponent<Text>(), key);
    return button;
}

// Both dialog classes declare the members used here separately, so the template relies on them
// keeping the same names; renaming one in a single class stops that dialog's builder from
// compiling.
template <class Dialog>
void BuildBody(GameObject* window, Dialog* dialog, const std::string& titleKey)
{
    Transform* body = WindowSceneParts::DialogFrame(window, titleKey)->transform();
    dialog->nameInputFieldReference =
        Field(body, "NameInputField", "vesk_name", 0, WindowStyle::kTouch, InputLineType::SINGLE_LINE);
    // Starts 2g below the name field, which ends at kTouch + 4g: caption at kTouch + 6g, field
    // from kTouch + 10g to kTouch + 26g. A taller name field needs this offset raised too.
    dialog->descriptionInputFieldReference = Field(body, "DescriptionInputField", "vesk_description",
                                                   WindowStyle::kTouch + 6 * g, 16 * g,
                                                   InputLineType::MULTI_LINE_NEWLINE);
    dialog->nameInputFieldReference->onValueChanged.AddPersistentListener(dialog, &Dialog::CheckConfigurationData);
    Button* exit = FooterButton(body, "ExitButton", "vesk_exit", 0, WindowStyle::Kind::CHROME);
    exit->onClick.AddPersistentListener(dialog, &Dialog::ExitButton);
}

} // namespace

WindowCreateConfiguration* BuildCreateConfigurationDialog(Transform* parent)
{
    GameObject* window = WindowSceneParts::HiddenWindow("WindowCreateConfiguration", parent);
    WindowCreateConfiguration* dialog = window->AddComponent<WindowCreateConfiguration>();
    BuildBody(window, dialog, "vesk_createTitle");
    // BuildBody returns nothing, so the body is looked up again by path, which has to match the
    // object names DialogFrame uses.
    Transform* body = window->transform()->Find("Panel/Body");
    Button* create = FooterButton(body, "CreateButton", "vesk_create", 1, WindowStyle::Kind::PRIMARY);
    create->onClick.AddPersistentListener(dialog, &WindowCreateConfiguration::CreateButton);
    dialog->createButtonReference = create;
    return dialog;
}

WindowConfigurationInfo* BuildConfigurationInfoDialog(Transform* parent)
{
    GameObject* window = WindowSceneParts::HiddenWindow("WindowConfigurationInfo", parent);
    WindowConfigurationInfo* dialog = window->AddComponent<WindowConfigurationInfo>();
    BuildBody(window, dialog, "vesk_infoTitle");
    Transform* body = window->transform()->Find("Panel/Body");
    Button* save = FooterButton(body, "SaveButton", "vesk_save", 1, WindowStyle::Kind::PRIMARY);
    save->onClick.AddPersistentListener(dialog, &WindowConfigurationInfo::SaveButton);
    dialog->saveButtonReference = save;
    return dialog;
}
