/*
 * Copies the manager's six layout values into the panel's sliders and text fields, and converts
 * between numbers and text through the current culture.
 */
#include "editor/SettingsPanelLoad.h"

#include "editor/GeneralManager.h"
#include "engine/core/Culture.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"

std::string SettingsPanelLoad::Text(float value) { return Culture::Current().FormatDecimal(value); }

std::optional<float> SettingsPanelLoad::Parse(const std::string& text) { return Culture::Current().ParseDecimal(text); }

void SettingsPanelLoad::Fill()
{
    GeneralManager* manager = GeneralManager::Instance();
    if (!manager)
        return;
    // The position in this array picks the slider and field, so its order must match the scene's
    // arrays.
    const std::array<float, 6> values{manager->BlockLength(), manager->BlocksPerRack(), manager->RackLevels(),
        manager->RackRows(), manager->MapWidth(), manager->MapHeight()};
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Set without notifying, so that filling the panel does not count as an edit by the user.
        if (sliders[i])
            sliders[i]->SetValueWithoutNotify(values[i]);
        if (inputFields[i])
            inputFields[i]->SetTextWithoutNotify(Text(values[i]));
    }
}
