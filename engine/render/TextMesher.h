#pragma once

#include "engine/render/Mesh.h"

#include <string_view>

class OutlineFont;

// Builds a printable solid from a line of text: each glyph's face lies in the
// x-z plane (x along the line, z up the glyph) and is extruded upwards into a
// closed solid with outward faces. `size` is the em in metres; the solid is
// size * depth metres high, so the depth is relative to the size. The line
// is centred on x = 0 with its baseline on z = 0. Text is UTF-8; a byte
// sequence that is not UTF-8 stands for U+FFFD, and characters without a
// glyph or outline (blanks) only advance the pen.
class TextMesher {
public:
    static Mesh Build(const OutlineFont& font, std::string_view text, float size, float depth);
};
