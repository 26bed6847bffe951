#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class InputField;

// Makes a rich-text input field follow a slider: bind ChangeValue to the
// slider's value-changed event. Same as DisplaySliderValue.
class DisplaySliderValueRich : public Behaviour {
public:
    Ref<InputField> _inputFieldText;

    void ChangeValue(float value);
};
