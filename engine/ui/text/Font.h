#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A font file that cannot be read or is not a TrueType font.
class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Vertical metrics at one pixel size, in pixels. ascent is above the baseline
// (positive), descent below it (negative, as the font stores it).
struct FontMetrics {
    float ascent = 0;
    float descent = 0;
    float lineGap = 0;
    // Distance from one baseline to the next at line spacing 1.
    float LineHeight() const { return ascent - descent + lineGap; }
};

// An 8-bit coverage picture of one glyph, rows top to bottom. (xOffset,
// yOffset) is the top-left pixel relative to the pen position on the baseline,
// y growing downwards as in the picture.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
    std::vector<std::uint8_t> pixels; // width * height
};

// One TrueType font, immutable once loaded and safe to share between threads.
//
// Pixel sizes map the font's em square to that many pixels (a 16 px font has
// a 16 px em), which is what UI font sizes mean. Code points the font has no
// glyph for are drawn and measured with the fallback glyph: U+FFFD when the
// font has it, else '?', else the font's missing-glyph box.
class Font {
public:
    // Throws FontError when the file cannot be read or holds no usable font.
    // Meant for the fonts we ship: stb_truetype does not guard against
    // deliberately malformed font files.
    static std::shared_ptr<const Font> LoadFile(const std::filesystem::path& file);
    static std::shared_ptr<const Font> FromBytes(std::vector<unsigned char> bytes, std::string name);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The name it was loaded under (the file name without extension).
    const std::string& name() const { return _name; }

    FontMetrics Metrics(float pixelSize) const;
    bool HasGlyph(char32_t codePoint) const;
    // Horizontal advance of the code point's glyph (or the fallback's).
    float Advance(char32_t codePoint, float pixelSize) const;
    // Kerning to add between left and right (usually negative or 0).
    float Kerning(char32_t left, char32_t right, float pixelSize) const;
    // Rasterised glyph (the fallback for a missing one); empty for blanks.
    GlyphBitmap Rasterize(char32_t codePoint, float pixelSize) const;

private:
    struct Impl;
    Font(std::unique_ptr<Impl> impl, std::string name);
    std::unique_ptr<Impl> _impl;
    std::string _name;
};
