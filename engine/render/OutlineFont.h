#pragma once

#include "engine/math/Math.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

// A font file that cannot be read or holds no usable TrueType font.
class OutlineFontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One closed outline: its points in order, the last joined back to the first.
using Contour = std::vector<Vector2>;

// The glyph outlines of a TrueType font, for building geometry from text.
// Measures are in ems (the em square is 1), y up, with the pen on the
// baseline at the origin. Curves are flattened to straight pieces no farther
// than kFlatness from the curve. Immutable once loaded.
class OutlineFont {
public:
    static constexpr float kFlatness = 0.002f;

    // Throws OutlineFontError when the file cannot be read or is no font.
    static std::shared_ptr<const OutlineFont> LoadFile(const std::filesystem::path& file);
    // DejaVu Sans from the package folder's fonts/ (found as AppFolders
    // does), loaded on first use and shared afterwards. Throws
    // OutlineFontError (or AppFoldersError) when it cannot be found.
    static std::shared_ptr<const OutlineFont> Default();

    ~OutlineFont();
    OutlineFont(const OutlineFont&) = delete;
    OutlineFont& operator=(const OutlineFont&) = delete;

    bool HasGlyph(char32_t codePoint) const;
    // The flattened contours of the code point's glyph, in the font's own
    // winding; none for a blank or a code point without a glyph.
    std::vector<Contour> Contours(char32_t codePoint) const;
    float Advance(char32_t codePoint) const;
    // Kerning to add between left and right.
    float Kerning(char32_t left, char32_t right) const;

private:
    struct Impl;
    explicit OutlineFont(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};
