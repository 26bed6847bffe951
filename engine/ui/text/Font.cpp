/*
 * Loads a TrueType font through stb_truetype and answers measuring and drawing requests in pixels.
 * FromBytes checks the data, settles the fallback glyph and fills the tables for common code
 * points; later calls read those tables and scale font units to the pixel size asked for. Rarer
 * code points and kerning pairs are looked up on first use and remembered, behind a mutex and
 * atomics respectively, so const calls may come from several threads.
 */
#include "engine/ui/text/Font.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>

namespace {
// Code points below this have their glyph index and advance in arrays;
// covers Latin, Greek and Cyrillic, the texts the product shows.
constexpr char32_t DIRECT_RANGE = 0x500;
// Kerning of pairs within Latin-1 is remembered once asked: the font's pair
// tables are slow to search and labels ask for the same pairs all the time.
constexpr char32_t KERN_CACHE_RANGE = 0x100;
// Marks a pair not looked up yet; Kerning clamps real values so that none can equal it.
constexpr std::int16_t KERN_UNKNOWN = INT16_MIN;
} // namespace

struct Font::Impl {
    // stb_truetype keeps a pointer into this buffer, so it must stay unchanged for as long as info
    // is used.
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    float unitsPerEm = 0;
    int ascent = 0, descent = 0, lineGap = 0;
    int fallbackGlyph = 0;
    std::array<int, DIRECT_RANGE> directGlyph{};
    std::array<int, DIRECT_RANGE> directAdvance{};
    // Code points beyond the direct range, looked up once.
    mutable std::mutex cacheMutex;
    mutable std::unordered_map<char32_t, std::pair<int, int>> cache; // glyph, advance
    // Atomic so that sharing the font between threads stays race-free.
    mutable std::unique_ptr<std::atomic<std::int16_t>[]> kernCache;

    // Pixels per font unit: with 2048 units per em, 16 px gives 16 / 2048 = 0.0078125, so an
    // advance of 1024 units becomes 8 px.
    float Scale(float pixelSize) const { return pixelSize / unitsPerEm; }

    int LookUpGlyph(char32_t c) const
    {
        // Values beyond the last Unicode code point never reach the font; like glyph 0, they end
        // in the fallback.
        int glyph = c > 0x10FFFF ? 0 : stbtt_FindGlyphIndex(&info, static_cast<int>(c));
        return glyph != 0 ? glyph : fallbackGlyph;
    }

    // Glyph index (fallback resolved) and unscaled advance.
    std::pair<int, int> Glyph(char32_t c) const
    {
        if (c < DIRECT_RANGE)
            return {directGlyph[c], directAdvance[c]};
        // The lock covers both the search and the insertion, because an insertion may rehash the
        // map under another reader. The result is returned by value, so nothing refers to the map
        // afterwards.
        std::lock_guard lock(cacheMutex);
        auto it = cache.find(c);
        if (it != cache.end())
            return it->second;
        int glyph = LookUpGlyph(c), advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
        return cache.emplace(c, std::pair{glyph, advance}).first->second;
    }
};

Font::Font(std::unique_ptr<Impl> impl, std::string name) : _impl(std::move(impl)), _name(std::move(name)) {}
Font::~Font() = default;

std::shared_ptr<const Font> Font::LoadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw FontError("cannot open the font file " + file.string());
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw FontError("cannot read the font file " + file.string());
    return FromBytes(std::move(bytes), file.stem().string());
}

std::shared_ptr<const Font> Font::FromBytes(std::vector<unsigned char> bytes, std::string name)
{
    auto impl = std::make_unique<Impl>();
    impl->bytes = std::move(bytes);
    // stb_truetype trusts the table directory; check the header's size first.
    if (impl->bytes.size() < 12 || stbtt_GetNumberOfFonts(impl->bytes.data()) < 1)
        throw FontError("not a TrueType font: " + name);
    int offset = stbtt_GetFontOffsetForIndex(impl->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->bytes.data(), offset))
        throw FontError("not a TrueType font: " + name);
    // The scale that makes the em one pixel is 1 / unitsPerEm, so its inverse gives the units:
    // 1/2048 becomes 2048. The negated test below also rejects NaN.
    float scaleForEm = stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
    if (!(scaleForEm > 0))
        throw FontError("font without an em size: " + name);
    impl->unitsPerEm = 1.0f / scaleForEm;
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);

    // Must be settled before the tables are filled, as LookUpGlyph substitutes it for missing
    // glyphs. If '?' is missing too, it stays 0, the font's own box.
    impl->fallbackGlyph = stbtt_FindGlyphIndex(&impl->info, 0xFFFD);
    if (impl->fallbackGlyph == 0)
        impl->fallbackGlyph = stbtt_FindGlyphIndex(&impl->info, '?');
    for (char32_t c = 0; c < DIRECT_RANGE; ++c) {
        int glyph = impl->LookUpGlyph(c), advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&impl->info, glyph, &advance, &bearing);
        impl->directGlyph[c] = glyph;
        impl->directAdvance[c] = advance;
    }
    impl->kernCache = std::make_unique<std::atomic<std::int16_t>[]>(KERN_CACHE_RANGE * KERN_CACHE_RANGE);
    // make_unique leaves the entries at 0, which would read as a known kerning of 0, so the marker
    // is written to each.
    for (std::size_t k = 0; k < KERN_CACHE_RANGE * KERN_CACHE_RANGE; ++k)
        impl->kernCache[k].store(KERN_UNKNOWN, std::memory_order_relaxed);
    return std::shared_ptr<const Font>(new Font(std::move(impl), std::move(name)));
}

FontMetrics Font::Metrics(float pixelSize) const
{
    float scale = _impl->Scale(pixelSize);
    return {_impl->ascent * scale, _impl->descent * scale, _impl->lineGap * scale};
}

bool Font::HasGlyph(char32_t codePoint) const
{
    return codePoint <= 0x10FFFF && stbtt_FindGlyphIndex(&_impl->info, static_cast<int>(codePoint)) != 0;
}

float Font::Advance(char32_t codePoint, float pixelSize) const
{
    return _impl->Glyph(codePoint).second * _impl->Scale(pixelSize);
}

float Font::Kerning(char32_t left, char32_t right, float pixelSize) const
{
    int kern;
    if (left < KERN_CACHE_RANGE && right < KERN_CACHE_RANGE) {
        // One row of 256 entries per left character: 'A' (65) before 'V' (86) is entry 65 * 256 +
        // 86 = 16726.
        std::atomic<std::int16_t>& cached = _impl->kernCache[left * KERN_CACHE_RANGE + right];
        kern = cached.load(std::memory_order_relaxed);
        if (kern == KERN_UNKNOWN) {
            // Two threads may both compute a missing pair; they store the same number, so relaxed
            // order is enough.
            kern = stbtt_GetGlyphKernAdvance(&_impl->info, _impl->Glyph(left).first, _impl->Glyph(right).first);
            kern = std::clamp(kern, INT16_MIN + 1, static_cast<int>(INT16_MAX));
            cached.store(static_cast<std::int16_t>(kern), std::memory_order_relaxed);
        }
    } else {
        kern = stbtt_GetGlyphKernAdvance(&_impl->info, _impl->Glyph(left).first, _impl->Glyph(right).first);
    }
    return kern * _impl->Scale(pixelSize);
}

GlyphBitmap Font::Rasterize(char32_t codePoint, float pixelSize) const
{
    GlyphBitmap bitmap;
    if (!(pixelSize > 0))
        return bitmap;
    float scale = _impl->Scale(pixelSize);
    int glyph = _impl->Glyph(codePoint).first;
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&_impl->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    // Blanks such as the space have an empty box and return a bitmap of size 0.
    if (x1 <= x0 || y1 <= y0)
        return bitmap;
    bitmap.width = x1 - x0;
    bitmap.height = y1 - y0;
    // The box is relative to the pen with y downwards, so a glyph standing above the baseline has
    // a negative yOffset.
    bitmap.xOffset = x0;
    bitmap.yOffset = y0;
    bitmap.pixels.assign(static_cast<std::size_t>(bitmap.width) * bitmap.height, 0);
    // The row stride equals the width, so rows follow each other without padding.
    stbtt_MakeGlyphBitmap(&_impl->info, bitmap.pixels.data(), bitmap.width, bitmap.height, bitmap.width, scale,
                          scale, glyph);
    return bitmap;
}
