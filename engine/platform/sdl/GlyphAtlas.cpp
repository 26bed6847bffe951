/*
 * Packs rasterised glyphs into one single-channel texture, with a copy of its pixels on the CPU.
 * Get looks a glyph up by font, character and rounded size; on a miss it rasterises it, finds room
 * through Place, doubles the atlas if needed, and writes the pixels to both the CPU copy and the
 * texture. When even the largest atlas has no room, a flag makes BeginFrame start over, so
 * positions handed out during a frame stay good until it ends.
 */
#include "engine/platform/sdl/GlyphAtlas.h"

#include "engine/ui/text/Font.h"

#include <algorithm>
#include <cmath>

namespace {
// An empty pixel to the right of and below each glyph, so linear filtering doesn't pick up its
// neighbour.
constexpr int kPadding = 1;
}

GlyphAtlas::~GlyphAtlas()
{
    if (_texture && gl.DeleteTextures)
        gl.DeleteTextures(1, &_texture);
}

void GlyphAtlas::Reset(int side)
{
    // Ends every Glyph reference Get handed out from the map.
    _glyphs.clear();
    _side = side;
    _pixels.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
    _shelfX = _shelfY = _shelfHeight = 0;
    _full = false;
    UploadAll();
}

void GlyphAtlas::UploadAll()
{
    if (!_texture) {
        gl.GenTextures(1, &_texture);
        gl.BindTexture(GL_TEXTURE_2D, _texture);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    gl.BindTexture(GL_TEXTURE_2D, _texture);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, _side, _side, 0, GL_RED, GL_UNSIGNED_BYTE, _pixels.data());
}

void GlyphAtlas::BeginFrame()
{
    if (!_texture || _full)
        Reset(START_SIDE);
}

GLuint GlyphAtlas::texture()
{
    if (!_texture)
        Reset(START_SIDE);
    return _texture;
}

bool GlyphAtlas::Place(int w, int h, int& x, int& y)
{
    if (w + kPadding > _side || h + kPadding > _side)
        return false;
    // No room left on this shelf: the next starts below its tallest glyph, padding included.
    if (_shelfX + w + kPadding > _side) {
        _shelfY += _shelfHeight;
        _shelfX = 0;
        _shelfHeight = 0;
    }
    if (_shelfY + h + kPadding > _side)
        return false;
    x = _shelfX;
    y = _shelfY;
    _shelfX += w + kPadding;
    _shelfHeight = std::max(_shelfHeight, h + kPadding);
    return true;
}

const GlyphAtlas::Glyph& GlyphAtlas::Get(const Font& font, char32_t codePoint, float pixelSize)
{
    if (!_texture)
        Reset(START_SIDE);
    // Size 13.1 gives 52 quarters and is rasterised at 13.0; nearby sizes share a glyph, and the
    // minimum is one quarter.
    int quarters = std::max(1, static_cast<int>(std::lround(pixelSize * 4.0f)));
    Key key{&font, codePoint, quarters};
    if (auto it = _glyphs.find(key); it != _glyphs.end())
        return it->second;
    GlyphBitmap bitmap = font.Rasterize(codePoint, static_cast<float>(quarters) / 4.0f);
    Glyph g;
    if (bitmap.width > 0 && bitmap.height > 0) {
        int x = 0, y = 0;
        bool placed = Place(bitmap.width, bitmap.height, x, y);
        while (!placed && _side < MAX_SIDE) {
            // Grow: the packed glyphs keep their pixel positions.
            int old = _side;
            std::vector<std::uint8_t> pixels(static_cast<std::size_t>(old * 2) * static_cast<std::size_t>(old * 2), 0);
            // Copied row by row, because each row is now twice as long.
            for (int row = 0; row < old; ++row)
                std::copy_n(_pixels.begin() + static_cast<std::ptrdiff_t>(row) * old, old,
                            pixels.begin() + static_cast<std::ptrdiff_t>(row) * old * 2);
            _pixels = std::move(pixels);
            // Texture coordinates depend on the side: x 100 is 100/512 before the first growth and
            // 100/1024 after it.
            _side = old * 2;
            // The old area stays used: start the new shelves below it.
            _shelfX = 0;
            _shelfY = old;
            _shelfHeight = 0;
            UploadAll();
            placed = Place(bitmap.width, bitmap.height, x, y);
        }
        if (!placed) {
            // Not stored in the map, so the glyph is tried again after the reset.
            _full = true;
            static const Glyph none;
            return none;
        }
        // The CPU copy must have the glyph too, as a later growth uploads the whole atlas from it.
        for (int row = 0; row < bitmap.height; ++row)
            std::copy_n(bitmap.pixels.begin() + static_cast<std::ptrdiff_t>(row) * bitmap.width, bitmap.width,
                        _pixels.begin() + static_cast<std::ptrdiff_t>(y + row) * _side + x);
        gl.BindTexture(GL_TEXTURE_2D, _texture);
        // Glyph rows are tightly packed: at GL's default alignment of 4, a row 7 pixels wide would
        // be read as 8 bytes.
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.TexSubImage2D(GL_TEXTURE_2D, 0, x, y, bitmap.width, bitmap.height, GL_RED, GL_UNSIGNED_BYTE,
                         bitmap.pixels.data());
        g.valid = true;
        g.width = bitmap.width;
        g.height = bitmap.height;
        g.xOffset = bitmap.xOffset;
        g.yOffset = bitmap.yOffset;
        g.x = x;
        g.y = y;
    }
    // Blank glyphs are stored as well, with valid false, so they aren't rasterised again. Map
    // growth doesn't move the elements, so the reference holds until a Reset.
    return _glyphs.emplace(key, g).first->second;
}
