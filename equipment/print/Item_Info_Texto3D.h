#pragma once

#include "editor/items/Item_Info.h"

#include <string>

// A line of text for the 3D print: parameter 0 is the font size (the em in
// metres; a size below 1 counts as 1), always printed 1 m high.
class Item_Info_Texto3D : public Item_Info {
public:
    static inline const std::string kDefaultText = "Vesk Ingenier\xC3\xAD" "a";

    int32_t fontSize = 1;
    // Edited directly by the edit panel; never stored. Empty becomes kDefaultText.
    std::string textContent;
    std::string* TextContent() override { return &textContent; }

    // Throws ItemValuesError (nothing changed) without a font-size parameter.
    void ApplyParameters() override;
};
