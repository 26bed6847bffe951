/*
 * Turns typed text into a whole number for the slider, which keeps its value when the text is
 * refused.
 */
#include "services/widgets/DisplayInputValue.h"

#include "engine/ui/Slider.h"

#include <charconv>
#include <cmath>

std::optional<double> DisplayInputValue::ReadWholeNumber(std::string_view value)
{
    if (value.empty())
        return std::nullopt;
    double number = 0.0;
    // from_chars reads the C locale's form whatever the device's settings.
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The end check refuses leftovers, as in "12a"; from_chars also accepts "inf" and "nan", hence
    // isfinite. "-2.7" passes and gives -2.
    if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(number))
        return std::nullopt;
    return std::trunc(number);
}

void DisplayInputValue::ChangeValue(const std::string& value)
{
    std::optional<double> number = ReadWholeNumber(value);
    if (!number)
        return;
    if (Slider* slider = _slider.get())
        slider->SetValue(static_cast<float>(*number));
}
