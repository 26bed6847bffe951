/*
 * Loads a TrueType file through stb_truetype and turns its glyphs into closed point lists and
 * spacings measured in ems. Queries first map the code point to a glyph index, where 0 means the
 * font has none, and scale the results by perUnit. Contours replays the glyph's drawing commands,
 * flattening curves from the current pen position, and then removes repeated points and outlines
 * too small to enclose an area.
 */
#include "engine/render/OutlineFont.h"

#include "engine/io/AppFolders.h"

// The implementation of stb_truetype is compiled with the UI fonts.
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <mutex>

struct OutlineFont::Impl {
    // info points into this buffer and stb_truetype reads from it on each query, so it must stay
    // unchanged and live as long as info.
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    float perUnit = 0; // ems per font unit

    int Glyph(char32_t c) const { return c > 0x10FFFF ? 0 : stbtt_FindGlyphIndex(&info, static_cast<int>(c)); }
};

namespace {

// Appends the curve from p0 through control points to p1, without p0,
// split evenly into enough pieces to keep within the flatness.
void FlattenQuadratic(Contour& out, Vector2 p0, Vector2 c, Vector2 p1)
{
    // The largest distance of a quadratic from its chord is a quarter of the
    // control point's distance from the chord's midpoint; n pieces divide it by n².
    float deviation = glm::length(p0 - 2.0f * c + p1) * 0.25f;
    // Dividing by n² means n is the square root of deviation over flatness, rounded up: 0.02 /
    // 0.002 = 10 gives 4 pieces and a deviation of 0.00125. A straight curve gives 0, which the
    // clamp raises to 1 so that the end point is still added.
    int pieces = std::clamp(static_cast<int>(std::ceil(std::sqrt(deviation / OutlineFont::kFlatness))), 1, 64);
    for (int i = 1; i <= pieces; ++i) {
        float t = static_cast<float>(i) / pieces, u = 1.0f - t;
        out.push_back(u * u * p0 + 2.0f * u * t * c + t * t * p1);
    }
}

void FlattenCubic(Contour& out, Vector2 p0, Vector2 c0, Vector2 c1, Vector2 p1)
{
    // For a cubic, the larger of the two second differences times 3/4 bounds the distance from the
    // chord, and n pieces again divide it by n².
    float deviation = std::max(glm::length(p0 - 2.0f * c0 + c1), glm::length(c0 - 2.0f * c1 + p1)) * 0.75f;
    int pieces = std::clamp(static_cast<int>(std::ceil(std::sqrt(deviation / OutlineFont::kFlatness))), 1, 64);
    for (int i = 1; i <= pieces; ++i) {
        float t = static_cast<float>(i) / pieces, u = 1.0f - t;
        out.push_back(u * u * u * p0 + 3.0f * u * u * t * c0 + 3.0f * u * t * t * c1 + t * t * t * p1);
    }
}

// Drops repeated points, including a last point equal to the first.
void DropRepeats(Contour& contour)
{
    // std::unique only removes equal neighbours, so the closing point needs its own loop: A, B, B,
    // C, A becomes A, B, C.
    contour.erase(std::unique(contour.begin(), contour.end()), contour.end());
    while (contour.size() > 1 && contour.back() == contour.front())
        contour.pop_back();
}

} // namespace

OutlineFont::OutlineFont(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
OutlineFont::~OutlineFont() = default;

std::shared_ptr<const OutlineFont> OutlineFont::LoadFile(const std::filesystem::path& file)
{
    auto impl = std::make_unique<Impl>();
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw OutlineFontError("cannot open the font file " + file.string());
    impl->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad())
        throw OutlineFontError("cannot read the font file " + file.string());
    // The length is tested first because stb_truetype is given no buffer size and would read past
    // the end of a very short file.
    if (impl->bytes.size() < 12 || stbtt_GetNumberOfFonts(impl->bytes.data()) < 1)
        throw OutlineFontError("not a TrueType font: " + file.string());
    int offset = stbtt_GetFontOffsetForIndex(impl->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->bytes.data(), offset))
        throw OutlineFontError("not a TrueType font: " + file.string());
    // Scaling the em to one pixel yields ems per font unit: with 2048 units to the em, a
    // coordinate of 1024 becomes 0.5.
    impl->perUnit = stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
    if (!(impl->perUnit > 0))
        throw OutlineFontError("font without an em size: " + file.string());
    // std::make_shared cannot reach the private constructor, hence the plain new.
    return std::shared_ptr<const OutlineFont>(new OutlineFont(std::move(impl)));
}

std::shared_ptr<const OutlineFont> OutlineFont::Default()
{
    static std::mutex mutex;
    static std::shared_ptr<const OutlineFont> font;
    // Held while loading, so that simultaneous first calls load the file once. If LoadFile throws,
    // font stays empty and the next call tries again.
    std::lock_guard lock(mutex);
    if (!font)
        font = LoadFile(AppFolders::FromSystem().PackageFolder() / "fonts" / "DejaVuSans.ttf");
    return font;
}

bool OutlineFont::HasGlyph(char32_t codePoint) const { return _impl->Glyph(codePoint) != 0; }

std::vector<Contour> OutlineFont::Contours(char32_t codePoint) const
{
    std::vector<Contour> contours;
    int glyph = _impl->Glyph(codePoint);
    if (glyph == 0)
        return contours;
    // Allocated by stb_truetype and released with stbtt_FreeShape below, once the points have been
    // copied.
    stbtt_vertex* vertices = nullptr;
    int count = stbtt_GetGlyphShape(&_impl->info, glyph, &vertices);
    const float s = _impl->perUnit;
    Vector2 pen(0.0f);
    for (int i = 0; i < count; ++i) {
        const stbtt_vertex& v = vertices[i];
        Vector2 to(v.x * s, v.y * s);
        switch (v.type) {
        // A move starts a new contour; drawing commands extend the latest one and are ignored if
        // no move came before them.
        case STBTT_vmove:
            contours.emplace_back().push_back(to);
            break;
        case STBTT_vline:
            if (!contours.empty())
                contours.back().push_back(to);
            break;
        case STBTT_vcurve:
            if (!contours.empty())
                FlattenQuadratic(contours.back(), pen, Vector2(v.cx * s, v.cy * s), to);
            break;
        case STBTT_vcubic:
            if (!contours.empty())
                FlattenCubic(contours.back(), pen, Vector2(v.cx * s, v.cy * s), Vector2(v.cx1 * s, v.cy1 * s), to);
            break;
        default:
            break;
        }
        // Updated after every command, because a curve stores only its control points and end and
        // starts where the previous command stopped.
        pen = to;
    }
    stbtt_FreeShape(&_impl->info, vertices);
    // Repeats go first so that the size test counts distinct neighbours: A, B, B, A shrinks to two
    // points and is dropped.
    for (Contour& contour : contours)
        DropRepeats(contour);
    std::erase_if(contours, [](const Contour& c) { return c.size() < 3; });
    return contours;
}

float OutlineFont::Advance(char32_t codePoint) const
{
    int advance = 0, bearing = 0;
    // A code point without a glyph gets the advance of glyph 0, so it takes up that width although
    // Contours returns nothing for it.
    stbtt_GetGlyphHMetrics(&_impl->info, _impl->Glyph(codePoint), &advance, &bearing);
    return advance * _impl->perUnit;
}

float OutlineFont::Kerning(char32_t left, char32_t right) const
{
    // Negative values draw the pair closer together.
    return stbtt_GetGlyphKernAdvance(&_impl->info, _impl->Glyph(left), _impl->Glyph(right)) * _impl->perUnit;
}
