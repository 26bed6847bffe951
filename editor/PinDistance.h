#pragma once

#include "engine/math/Math.h"

#include <string>

// The measured distance between two pins as its label shows it: metres with
// two decimals in the current culture, then " m.".
std::string PinDistanceText(const Vector3& a, const Vector3& b);

// What the distance label shows while fewer than two pins stand.
inline const std::string kZeroMetres = "0 m.";
