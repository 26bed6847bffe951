#pragma once

#include <cstdint>
#include <vector>

// The AR reference picture: shapes of every size and colour, densely and
// irregularly placed, so that a camera finds many distinct features on it at
// any distance. The same seed always gives the same picture. RGBA, rows from
// the top down.
std::vector<std::uint8_t> DrawReferencePicture(int width, int height, unsigned seed);
