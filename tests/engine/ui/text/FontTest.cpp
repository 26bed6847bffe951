/*
 * Checks font loading, metrics, kerning and glyph bitmaps against the bundled DejaVu Sans family.
 * The tests share one font library that is loaded on first use. Sizes are em sizes in pixels, and
 * vertical bitmap offsets are measured from the baseline with negative values above it.
 */
#include "engine/ui/text/FontLibrary.h"

#include "tests/engine/io/TempFolder.h"

#include <gtest/gtest.h>


namespace {

// The static pointer keeps the library alive until the program ends, so font references taken from
// a temporary returned here stay valid.
std::shared_ptr<const FontLibrary> Fonts()
{
    static std::shared_ptr<const FontLibrary> fonts = FontLibrary::Default();
    return fonts;
}

class FontSizeTest : public testing::TestWithParam<float> {};

// The scale the UI uses: 16, 20, 24 and 32 px.
TEST_P(FontSizeTest, MetricsScaleWithTheEmSize)
{
    float size = GetParam();
    const Font& font = Fonts()->Get(FontStyle::NORMAL);
    FontMetrics m = font.Metrics(size);
    // DejaVu Sans: ascender 1901, descender -483 of a 2048 unit em.
    EXPECT_NEAR(m.ascent, size * 1901.0f / 2048.0f, 0.01f);
    EXPECT_NEAR(m.descent, size * -483.0f / 2048.0f, 0.01f);
    EXPECT_GE(m.lineGap, 0.0f);
    // Ascent and descent together span 2384/2048, about 1.16 em, so the line height must exceed
    // the size and the 1.3 bound leaves room for only a small gap.
    EXPECT_GT(m.LineHeight(), size);
    EXPECT_LT(m.LineHeight(), size * 1.3f);

    // Advances scale in proportion and are not rounded to whole pixels: the value at 32 is twice
    // the one at 16.
    float m16 = font.Advance('M', 16);
    EXPECT_NEAR(font.Advance('M', size), m16 * size / 16.0f, 0.001f);
    EXPECT_GT(font.Advance('W', size), font.Advance('i', size));
    EXPECT_GT(Fonts()->Get(FontStyle::BOLD).Advance('a', size), font.Advance('a', size));
}

INSTANTIATE_TEST_SUITE_P(UiScale, FontSizeTest, testing::Values(16.0f, 20.0f, 24.0f, 32.0f));

TEST(FontTest, KernsPairsTheFontKerns)
{
    const Font& font = Fonts()->Get(FontStyle::NORMAL);
    // Negative kerning pulls the second letter towards the first. A pair with no adjustment gives
    // exactly 0.
    EXPECT_LT(font.Kerning('A', 'V', 32), 0.0f);
    EXPECT_EQ(font.Kerning('o', 'o', 32), 0.0f);
}

TEST(FontTest, MissingCodePointsUseTheFallbackGlyph)
{
    const Font& font = Fonts()->Get(FontStyle::NORMAL);
    char32_t missing = 0x10FFFD; // private use, no glyph in DejaVu
    EXPECT_FALSE(font.HasGlyph(missing));
    EXPECT_TRUE(font.HasGlyph(0xFFFD));
    EXPECT_EQ(font.Advance(missing, 20), font.Advance(0xFFFD, 20));
    // 0x110000 is one past the last Unicode code point. It must take the same fallback, the
    // replacement character 0xFFFD, instead of failing.
    EXPECT_EQ(font.Advance(0x110000, 20), font.Advance(0xFFFD, 20));
    EXPECT_FALSE(font.Rasterize(missing, 20).pixels.empty());
}

TEST(FontTest, RasterizesInkAroundThePen)
{
    const Font& font = Fonts()->Get(FontStyle::NORMAL);
    GlyphBitmap a = font.Rasterize('A', 32);
    ASSERT_GT(a.width, 10);
    ASSERT_GT(a.height, 15);
    // The bitmap holds one coverage value per pixel, in width times height entries without row
    // padding.
    EXPECT_EQ(a.pixels.size(), static_cast<std::size_t>(a.width * a.height));
    EXPECT_LT(a.yOffset, -15); // above the baseline
    // The offset is the top row and the sum is the bottom edge, which for an A rests on the
    // baseline to within a pixel.
    EXPECT_NEAR(a.yOffset + a.height, 0, 1);
    int full = 0;
    for (auto p : a.pixels)
        full += p == 255;
    EXPECT_GT(full, 20);
    GlyphBitmap descender = font.Rasterize('g', 32);
    EXPECT_GT(descender.yOffset + descender.height, 3); // below the baseline
    // A space has no ink and size 0 has no area; both give an empty bitmap, so callers must be
    // ready for one.
    EXPECT_TRUE(font.Rasterize(' ', 32).pixels.empty());
    EXPECT_TRUE(font.Rasterize('A', 0).pixels.empty());
}

TEST(FontTest, LibraryFindsStylesByName)
{
    auto fonts = Fonts();
    // Lookup by name and by style hand out the same font object, not two copies. An unknown name
    // gives null rather than a fallback font.
    EXPECT_EQ(fonts->Find("DejaVuSans-Bold"), fonts->GetShared(FontStyle::BOLD));
    EXPECT_EQ(fonts->Find(FontLibrary::BOLD_ITALIC)->name(), "DejaVuSans-BoldOblique");
    EXPECT_EQ(fonts->Get(FontStyle::ITALIC).name(), "DejaVuSans-Oblique");
    EXPECT_EQ(fonts->Find("Arial"), nullptr);
    EXPECT_EQ(MakeFontStyle(true, true), FontStyle::BOLD_ITALIC);
}

TEST(FontTest, BadFilesGiveClearErrors)
{
    TempFolder folder;
    // The message is checked as well as the type: it has to name the font file that could not be
    // found. Reaching the line after the load means that no error was thrown.
    try {
        FontLibrary::Load(folder.path());
        ADD_FAILURE() << "an empty folder loaded";
    } catch (const FontError& e) {
        EXPECT_NE(std::string(e.what()).find("DejaVuSans.ttf"), std::string::npos) << e.what();
    }
    EXPECT_THROW(Font::FromBytes({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!', '!'}, "junk"), FontError);
    EXPECT_THROW(Font::FromBytes({}, "empty"), FontError);
}

} // namespace
