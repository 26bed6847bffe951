#pragma once

#include "editor/items/Visibility.h"

#include <memory>

class Sprite;

// The visibility that follows `v` when the visibility button is pressed:
// visible, transparent, invisible, visible again.
Visibility NextVisibility(Visibility v);

// The visibility button's icon for `v`.
const std::shared_ptr<Sprite>& VisibilityIcon(Visibility v, const std::shared_ptr<Sprite>& visibleIcon,
                                              const std::shared_ptr<Sprite>& transparentIcon,
                                              const std::shared_ptr<Sprite>& invisibleIcon);
