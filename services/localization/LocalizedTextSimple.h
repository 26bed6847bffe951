#pragma once

#include "services/localization/LocalizedLabel.h"

// Binds a plain label (a Text the scene shows without markup) to a
// localization key. See LocalizedLabel.
class LocalizedTextSimple : public LocalizedLabel {
public:
    LocalizedTextSimple() = default;
    LocalizedTextSimple(const LocalizedTextSimple&) = default;
};
