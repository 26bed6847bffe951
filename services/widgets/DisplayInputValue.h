#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

#include <optional>
#include <string>
#include <string_view>

class Slider;

// Makes a slider follow an input field: bind ChangeValue to the field's
// value-changed event.
class DisplayInputValue : public Behaviour {
public:
    Ref<Slider> _slider;

    // Reads `value` as a number and sets the slider to it truncated towards
    // zero. The reading is the same on every device: an optional "-", digits,
    // optionally "." and more digits (or an exponent); text that does not
    // read so ("", "-", letters, "1,5") leaves the slider where it was.
    void ChangeValue(const std::string& value);

    // The whole number `value` stands for, truncated towards zero; none for
    // text that does not read as a finite number.
    static std::optional<double> ReadWholeNumber(std::string_view value);
};
