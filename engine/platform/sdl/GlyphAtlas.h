#pragma once

#include "engine/platform/sdl/GlApi.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class Font;

// Rasterised glyphs of the engine's fonts in one 8-bit texture, packed in
// shelves. Glyphs are rasterised at the size they appear on screen (pixel
// sizes in quarter pixels), so labels are as sharp as the font allows at any
// canvas scale. When the texture is full it grows up to MAX_SIDE; past that
// it starts over at the next frame.
class GlyphAtlas {
public:
    static constexpr int START_SIDE = 512;
    static constexpr int MAX_SIDE = 4096;

    struct Glyph {
        bool valid = false; // false: nothing to draw (blank, or no room)
        int width = 0, height = 0;
        int xOffset = 0, yOffset = 0; // top-left relative to the pen, y down
        int x = 0, y = 0; // top-left in the atlas, in pixels (the atlas may grow; pixels stay)
    };

    GlyphAtlas() = default;
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    void BeginFrame();
    // The glyph at pixelSize (rounded to quarter pixels), rasterised on first use.
    const Glyph& Get(const Font& font, char32_t codePoint, float pixelSize);
    GLuint texture();
    int side() const { return _side; }

private:
    struct Key {
        const Font* font;
        char32_t codePoint;
        int quarterPixels;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const
        {
            return std::hash<const void*>()(k.font) ^ (std::size_t(k.codePoint) * 0x9e3779b97f4a7c15ull) ^
                   (std::size_t(k.quarterPixels) << 40);
        }
    };
    bool Place(int w, int h, int& x, int& y);
    void Reset(int side);
    void UploadAll();

    std::unordered_map<Key, Glyph, KeyHash> _glyphs;
    std::vector<std::uint8_t> _pixels;
    int _side = 0;
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
    bool _full = false;
    GLuint _texture = 0;
};
