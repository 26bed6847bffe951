#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "windows/dialogs/ConfigurationAnswerEvent.h"

#include <memory>
#include <string>

class Button;
class InputField;
class Managers;

// The modal dialog that asks the name and description of a new
// configuration. It writes nothing: the caller stores the answered record.
class WindowCreateConfiguration : public Behaviour {
public:
    Ref<Managers> cachedManagers;
    // The one-shot answer; made by InitializeWindow.
    std::shared_ptr<ConfigurationAnswerEvent> createConfirmationEvent;
    Ref<InputField> nameInputFieldReference;
    Ref<InputField> descriptionInputFieldReference;
    Ref<Button> createButtonReference;
    // The name without its leading blanks and tabs, as last checked.
    std::string inputFieldTemp;
    // Characters stripped from the front of the name for the check.
    std::string paramsToCheck = std::string(" \t");

    // Start-up: makes the answer event, takes the hub, hides the dialog.
    void InitializeWindow();

    // Adds `action` to the answer event and shows the dialog (Create off,
    // both fields empty).
    void SetCreateConfigurationConfirmationAction(ConfigurationAnswer action);

    // The name field's change: Create is enabled exactly when something other
    // than blanks and tabs was typed.
    void CheckConfigurationData(const std::string& value);
    // A name already stored gives message 4 and keeps the dialog open;
    // otherwise answers a new record with the name as typed.
    void CreateButton();
    // Asks message 5; Yes answers nothing.
    void ExitButton();

protected:
    void OnEnable() override;

private:
    void SendCallback(const std::shared_ptr<Configuracion>& record);
};
