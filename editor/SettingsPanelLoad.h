#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

#include <array>
#include <optional>
#include <string>

class InputField;
class Slider;

// Fills the settings panel whenever it is shown: for each of the six layout
// settings, in the order block length, blocks per rack, rack levels, rack
// rows, map width, map height, the slider takes the value and the text field
// the value as the device culture's default decimal text.
class SettingsPanelLoad : public Behaviour {
public:
    std::array<Ref<Slider>, 6> sliders;
    std::array<Ref<InputField>, 6> inputFields;

    // The culture's default decimal text of a setting, and the reverse.
    static std::string Text(float value);
    static std::optional<float> Parse(const std::string& text);

    void Fill();

protected:
    void OnEnable() override { Fill(); }
};

// The twin of SettingsPanelLoad for panels whose text fields show rich text.
class SettingsPanelLoadRich : public SettingsPanelLoad {};
