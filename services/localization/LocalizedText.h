#pragma once

#include "services/localization/LocalizedLabel.h"

// Binds a rich-text label (a Text with rich text on: the value may carry
// markup) to a localization key. See LocalizedLabel.
class LocalizedText : public LocalizedLabel {
public:
    LocalizedText() = default;
    LocalizedText(const LocalizedText&) = default;
};
