/*
 * Holds the visibility button's two mappings, from a state to the next one and from a state to its
 * icon.
 */
#include "editor/VisibilityCycle.h"

Visibility NextVisibility(Visibility v)
{
    switch (v) {
    case Visibility::VISIBLE: return Visibility::TRANSPARENT;
    case Visibility::TRANSPARENT: return Visibility::INVISIBLE;
    case Visibility::INVISIBLE: return Visibility::VISIBLE;
    }
    // Reached only by a value outside the three enumerators.
    return Visibility::VISIBLE;
}

const std::shared_ptr<Sprite>& VisibilityIcon(Visibility v, const std::shared_ptr<Sprite>& visibleIcon,
                                              const std::shared_ptr<Sprite>& transparentIcon,
                                              const std::shared_ptr<Sprite>& invisibleIcon)
{
    // The result refers to one of the caller's own arguments, so it must not outlive them; a
    // temporary pointer passed in would leave it dangling.
    switch (v) {
    case Visibility::VISIBLE: return visibleIcon;
    case Visibility::TRANSPARENT: return transparentIcon;
    case Visibility::INVISIBLE: break;
    }
    return invisibleIcon;
}
