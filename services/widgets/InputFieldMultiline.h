#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

#include <string>

class InputField;

// A multi-line input without tabs. When it starts it takes the input field
// of its own object and adds a validator after the field's own ones that
// refuses a typed TAB. Bind CheckValueOnDeselect to the field's deselect
// event.
class InputFieldMultiline : public Behaviour {
public:
    Ref<InputField> mainInputField;
    // Space, TAB, vertical tab, form feed, line feed.
    std::string paramsToCheck = " \t\v\f\n";

    // Removes every leading character found in paramsToCheck from the
    // field's text (inner and trailing ones stay).
    void CheckValueOnDeselect();

protected:
    void Start() override;
};
