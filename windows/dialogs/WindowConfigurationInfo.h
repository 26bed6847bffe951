#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "windows/dialogs/ConfigurationAnswerEvent.h"

#include <memory>
#include <string>

class Button;
class InputField;
class Managers;

// The modal dialog that edits the name and description of a stored
// configuration. It edits the caller's record in place and answers it, or
// answers nothing; it writes nothing to the database.
class WindowConfigurationInfo : public Behaviour {
public:
    Ref<Managers> cachedManagers;
    // The one-shot answer; made by InitializeWindow.
    std::shared_ptr<ConfigurationAnswerEvent> configurationInfoConfirmationEvent;
    Ref<InputField> nameInputFieldReference;
    Ref<InputField> descriptionInputFieldReference;
    Ref<Button> saveButtonReference;
    std::string inputFieldTemp;
    std::string paramsToCheck = std::string(" \t");
    // The record being edited (the caller's own object), or null.
    std::shared_ptr<Configuracion> editConfigBackup;

    // Start-up: makes the answer event, takes the hub, hides the dialog.
    void InitializeWindow();

    // Loads `record` into the fields (the name stays read-only for a
    // configuration in step with the server), adds `action` and shows the
    // dialog with Save enabled.
    void SetConfigureInfoConfirmationAction(ConfigurationAnswer action, std::shared_ptr<Configuracion> record);

    // The name field's change: Save is enabled exactly when something other
    // than blanks and tabs remains.
    void CheckConfigurationData(const std::string& value);
    // Unchanged: answers nothing. Changed to the name of another
    // configuration: message 4, stays open. Otherwise writes both fields into
    // the record and answers it.
    void SaveButton();
    // Changed: asks message 5 first; unchanged: answers nothing at once.
    void ExitButton();
    // The fields differ from the record.
    bool Changed() const;

protected:
    void OnEnable() override;

private:
    void SendCallback(const std::shared_ptr<Configuracion>& record);
};
