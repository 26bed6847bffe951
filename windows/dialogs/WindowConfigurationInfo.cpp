/*
 * Runs the dialog that edits an existing configuration. Opening it loads the caller's record into
 * the fields; Save and Exit both compare the fields with that record, and every way out ends in
 * SendCallback, which answers, clears the state and hides the window. The record is shared with
 * the caller and stays untouched until all of Save's checks have passed, so a refused save changes
 * nothing.
 */
#include "windows/dialogs/WindowConfigurationInfo.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/text/RichText.h"
#include "services/database/DatabaseManager.h"
#include "services/hub/Managers.h"
#include "services/messages/MessageManager.h"
#include "windows/dialogs/NameCheck.h"

namespace {

std::string FieldText(const Ref<InputField>& field) { return field ? field->text() : std::string(); }

} // namespace

void WindowConfigurationInfo::InitializeWindow()
{
    configurationInfoConfirmationEvent = std::make_shared<ConfigurationAnswerEvent>();
    // Managers::instance has to be set by now: while the hub is null, Save and Exit only log a
    // warning once something has changed.
    cachedManagers = Managers::instance;
    gameObject()->SetActive(false);
}

// The fields are filled before the window is activated, and activation runs OnEnable, which turns
// Save on. With a null record the fields are left alone and Changed stays false, so Save and Exit
// both answer null.
void WindowConfigurationInfo::SetConfigureInfoConfirmationAction(ConfigurationAnswer action,
                                                                 std::shared_ptr<Configuracion> record)
{
    editConfigBackup = std::move(record);
    if (editConfigBackup) {
        if (nameInputFieldReference) {
            nameInputFieldReference->SetText(editConfigBackup->nombre);
            // A configuration in step with the server keeps its name.
            nameInputFieldReference->SetReadOnly(editConfigBackup->sincronizado == 1);
        }
        if (descriptionInputFieldReference)
            descriptionInputFieldReference->SetText(editConfigBackup->descripcion);
    }
    if (!configurationInfoConfirmationEvent)
        configurationInfoConfirmationEvent = std::make_shared<ConfigurationAnswerEvent>();
    configurationInfoConfirmationEvent->AddListener(std::move(action));
    gameObject()->SetActive(true);
}

void WindowConfigurationInfo::OnEnable()
{
    if (saveButtonReference)
        saveButtonReference->SetInteractable(true);
}

void WindowConfigurationInfo::CheckConfigurationData(const std::string& value)
{
    // Only leading characters are dropped: "  Home" leaves "Home" and enables Save, a lone blank
    // leaves nothing and disables it. The stripped text serves this check alone; SaveButton reads
    // the field again and stores the name with its blanks.
    inputFieldTemp = StripLeading(value, paramsToCheck);
    if (saveButtonReference)
        saveButtonReference->SetInteractable(!inputFieldTemp.empty());
}

bool WindowConfigurationInfo::Changed() const
{
    if (!editConfigBackup)
        return false;
    return FieldText(nameInputFieldReference) != editConfigBackup->nombre
        || FieldText(descriptionInputFieldReference) != editConfigBackup->descripcion;
}

void WindowConfigurationInfo::SaveButton()
{
    if (!Changed()) {
        SendCallback(nullptr);
        return;
    }
    Managers* hub = cachedManagers.get();
    if (!hub || !hub->database || !hub->database->dataservice || !hub->messages) {
        Log::Warning("WindowConfigurationInfo no asignado cachedManagers");
        return;
    }
    const std::string name = FieldText(nameInputFieldReference);
    // Guards a call from code while the check keeps the button off.
    if (StripLeading(name, paramsToCheck).empty())
        return;
    std::optional<Configuracion> found = hub->database->dataservice->CheckNombreConfiguracion(name);
    // An edit of the description alone looks up the record's own name and may find this same
    // configuration, so only a different uuid counts as a clash. The record cannot be null here,
    // because Changed returns false without one.
    if (found && found->uuid != editConfigBackup->uuid) {
        hub->messages->PopupInfo(MessageManager::FormatConfigurationName(hub->messages->GetMessage(4),
                                                                         RichText::Escape(found->nombre)));
        return;
    }
    editConfigBackup->nombre = name;
    editConfigBackup->descripcion = FieldText(descriptionInputFieldReference);
    SendCallback(editConfigBackup);
}

void WindowConfigurationInfo::ExitButton()
{
    if (!Changed()) {
        SendCallback(nullptr);
        return;
    }
    Managers* hub = cachedManagers.get();
    if (!hub || !hub->messages) {
        Log::Warning("WindowConfigurationInfo no asignado cachedManagers");
        return;
    }
    // The pop-up answers through the lambda, so it holds a Ref and tests it before use. Any answer
    // but yes leaves the dialog open with its edits.
    Ref<WindowConfigurationInfo> self(this);
    hub->messages->Popup(
        [self](bool yes) {
            if (yes && self)
                self->SendCallback(nullptr);
        },
        hub->messages->GetMessage(5));
}

void WindowConfigurationInfo::SendCallback(const std::shared_ptr<Configuracion>& record)
{
    // Invoke forgets the listeners before it runs them: one answer per opening.
    if (configurationInfoConfirmationEvent)
        configurationInfoConfirmationEvent->Invoke(record);
    // SaveButton passes this very member by reference, so it must be released after Invoke;
    // resetting it earlier would hand the listeners null.
    editConfigBackup.reset();
    if (nameInputFieldReference) {
        nameInputFieldReference->SetText("");
        // Lifts the lock set for a synchronised record, which an opening with a null record would
        // not reset.
        nameInputFieldReference->SetReadOnly(false);
    }
    if (descriptionInputFieldReference)
        descriptionInputFieldReference->SetText("");
    gameObject()->SetActive(false);
}
