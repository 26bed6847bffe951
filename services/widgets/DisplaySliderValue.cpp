/*
 * Writes a slider's value into an input field as whole-number text.
 */
#include "services/widgets/DisplaySliderValue.h"

#include "engine/ui/InputField.h"

#include <cmath>
#include <cstdint>
#include <limits>

std::string DisplaySliderValue::WholeNumberText(float value)
{
    if (std::isnan(value))
        return "0";
    double whole = std::trunc(static_cast<double>(value));
    // Clamped while still a double, which holds both limits exactly, because casting an
    // out-of-range value is undefined; 3e9 becomes 2147483647.
    whole = std::fmax(whole, std::numeric_limits<std::int32_t>::min());
    whole = std::fmin(whole, std::numeric_limits<std::int32_t>::max());
    return std::to_string(static_cast<std::int32_t>(whole));
}

void DisplaySliderValue::ChangeValue(float value)
{
    if (InputField* field = _inputFieldText.get())
        field->SetText(WholeNumberText(value));
}
