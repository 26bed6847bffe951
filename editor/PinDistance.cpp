/*
 * Turns the straight-line distance between two points into label text.
 */
#include "editor/PinDistance.h"

#include "engine/core/Culture.h"

std::string PinDistanceText(const Vector3& a, const Vector3& b)
{
    return Culture::Current().FormatFixed2(glm::distance(a, b)) + " m.";
}
