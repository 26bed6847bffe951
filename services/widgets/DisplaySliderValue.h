#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

#include <string>

class InputField;

// Makes a plain input field follow a slider: bind ChangeValue to the
// slider's value-changed event.
class DisplaySliderValue : public Behaviour {
public:
    Ref<InputField> _inputFieldText;

    // Puts `value` truncated towards zero, as decimal text, into the field
    // (notifying it as typing would).
    void ChangeValue(float value);

    // The decimal text of `value` truncated towards zero ("3" for 3.9, "0"
    // for -0.5), held to the range of a 32-bit integer.
    static std::string WholeNumberText(float value);
};
