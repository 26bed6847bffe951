/*
 * Refuses tabs as they are typed and strips leading blanks on request, both on the field that
 * Start looks up.
 */
#include "services/widgets/InputFieldMultiline.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/text/InputFieldModel.h"

void InputFieldMultiline::Start()
{
    mainInputField = gameObject()->GetComponent<InputField>();
    if (InputField* field = mainInputField.get())
        field->AddValidator([](const std::string&, std::size_t, char32_t c) {
            return c == U'\t' ? InputFieldModel::REFUSE : c;
        });
}

void InputFieldMultiline::CheckValueOnDeselect()
{
    InputField* field = mainInputField.get();
    if (!field)
        return;
    const std::string& text = field->text();
    std::size_t first = text.find_first_not_of(paramsToCheck);
    // At 0 nothing leads, so the field is not set again; npos means empty or only listed
    // characters. "\n ab " becomes "ab ".
    if (first == 0)
        return;
    field->SetText(first == std::string::npos ? std::string() : text.substr(first));
}
