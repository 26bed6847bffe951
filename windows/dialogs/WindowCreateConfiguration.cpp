/*
 * Runs the dialog that asks for a new configuration's name and description. Opening it registers
 * the caller's listener and activates the window, and OnEnable then blanks the form. Create checks
 * the name against the stored ones and answers a freshly filled record, while a confirmed Exit
 * answers null; both go through SendCallback, which hides the window.
 */
#include "windows/dialogs/WindowCreateConfiguration.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/text/RichText.h"
#include "services/database/DatabaseManager.h"
#include "services/hub/Managers.h"
#include "services/messages/MessageManager.h"
#include "services/session/SessionManager.h"
#include "windows/dialogs/NameCheck.h"

void WindowCreateConfiguration::InitializeWindow()
{
    createConfirmationEvent = std::make_shared<ConfigurationAnswerEvent>();
    cachedManagers = Managers::instance;
    gameObject()->SetActive(false);
}

void WindowCreateConfiguration::SetCreateConfigurationConfirmationAction(ConfigurationAnswer action)
{
    if (!createConfirmationEvent)
        createConfirmationEvent = std::make_shared<ConfigurationAnswerEvent>();
    createConfirmationEvent->AddListener(std::move(action));
    // Activation runs OnEnable, so text left from an earlier opening is gone before the user
    // types.
    gameObject()->SetActive(true);
}

void WindowCreateConfiguration::OnEnable()
{
    if (createButtonReference)
        createButtonReference->SetInteractable(false);
    if (descriptionInputFieldReference)
        descriptionInputFieldReference->SetText("");
    if (nameInputFieldReference)
        nameInputFieldReference->SetText("");
    inputFieldTemp.clear();
}

void WindowCreateConfiguration::CheckConfigurationData(const std::string& value)
{
    inputFieldTemp = StripLeading(value, paramsToCheck);
    if (createButtonReference)
        createButtonReference->SetInteractable(!inputFieldTemp.empty());
}

void WindowCreateConfiguration::CreateButton()
{
    Managers* hub = cachedManagers.get();
    if (!hub || !hub->database || !hub->database->dataservice || !hub->messages) {
        Log::Warning("WindowCreateConfiguration no asignado cachedManagers");
        return;
    }
    // The name is tested without its leading blanks but looked up and stored with them, so " Home"
    // is passed on as " Home".
    const std::string name = nameInputFieldReference ? nameInputFieldReference->text() : std::string();
    // Guards a call from code while the check keeps the button off.
    if (StripLeading(name, paramsToCheck).empty())
        return;
    if (hub->database->dataservice->ExistsNewName(name)) {
        // The pop-up shows rich text: the name appears exactly as typed.
        hub->messages->PopupInfo(MessageManager::FormatConfigurationName(hub->messages->GetMessage(4),
                                                                         RichText::Escape(name)));
        return;
    }
    // Turned off before the answer goes out, so the button takes no second click while the
    // listeners run. SendCallback turns it on again after hiding the window, and the next OnEnable
    // turns it off until a name is typed.
    if (createButtonReference)
        createButtonReference->SetInteractable(false);
    auto record = std::make_shared<Configuracion>();
    record->version = -1;
    record->id = -1;
    // The information dialog locks the name only when this is 1, so a new configuration can still
    // be renamed there.
    record->sincronizado = 0;
    record->asignado = 1;
    // The owner is the session's id at the moment of the click, not when the dialog was opened.
    record->user_id = SessionManager::session.id;
    record->nombre = name;
    record->descripcion = descriptionInputFieldReference ? descriptionInputFieldReference->text() : std::string();
    SendCallback(record);
}

// Asks even when both fields are empty, unlike the information dialog, which closes at once if
// nothing changed.
void WindowCreateConfiguration::ExitButton()
{
    Managers* hub = cachedManagers.get();
    if (!hub || !hub->messages) {
        Log::Warning("WindowCreateConfiguration no asignado cachedManagers");
        return;
    }
    Ref<WindowCreateConfiguration> self(this);
    hub->messages->Popup(
        [self](bool yes) {
            if (yes && self)
                self->SendCallback(nullptr);
        },
        hub->messages->GetMessage(5));
}

void WindowCreateConfiguration::SendCallback(const std::shared_ptr<Configuracion>& record)
{
    // Invoke forgets the listeners before it runs them: one answer per opening.
    if (createConfirmationEvent)
        createConfirmationEvent->Invoke(record);
    // The listeners have already run by now, so they see the dialog still active. The fields need
    // no clearing here because OnEnable does it at the next opening.
    gameObject()->SetActive(false);
    if (createButtonReference)
        createButtonReference->SetInteractable(true);
}
