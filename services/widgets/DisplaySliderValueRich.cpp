/*
 * Shares DisplaySliderValue's conversion, so both kinds of field get the same text for a value.
 */
#include "services/widgets/DisplaySliderValueRich.h"

#include "engine/ui/InputField.h"
#include "services/widgets/DisplaySliderValue.h"

void DisplaySliderValueRich::ChangeValue(float value)
{
    if (InputField* field = _inputFieldText.get())
        field->SetText(DisplaySliderValue::WholeNumberText(value));
}
