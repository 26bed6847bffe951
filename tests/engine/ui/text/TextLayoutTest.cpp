/*
 * Checks where the layout puts lines, glyphs, links and carets for a given text and rectangle. The
 * fixture supplies settings and measures text straight from the font, so expected positions are
 * computed from the same metrics instead of being fixed numbers. The tests go from measuring and
 * wrapping through alignment, spacing, truncation and best fit to rich text styles, and end with
 * the lookups from a point to a link or a caret index. Y grows upward from the rectangle's bottom
 * edge, so later lines have smaller baselines.
 */
#include "engine/ui/text/TextLayout.h"

#include "engine/ui/text/Utf8.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class TextLayoutTest : public testing::Test {
protected:
    // Must stay declared before the reference below: members are initialized in declaration order,
    // and the font is fetched through this pointer.
    std::shared_ptr<const FontLibrary> fonts = FontLibrary::Default();
    const Font& regular = fonts->Get(FontStyle::NORMAL);

    TextSettings Settings(float width, float height, float size = 20)
    {
        TextSettings s;
        s.fonts = fonts;
        s.fontSize = size;
        s.size = Vector2(width, height);
        return s;
    }

    // Width of one line of plain text as the font measures it.
    float Width(std::u32string_view text, float size = 20)
    {
        float w = 0;
        // Kerning belongs to a pair, so the first character adds only its advance.
        for (std::size_t i = 0; i < text.size(); ++i)
            w += regular.Advance(text[i], size) + (i > 0 ? regular.Kerning(text[i - 1], text[i], size) : 0);
        return w;
    }
    float LineHeight(float size = 20) { return regular.Metrics(size).LineHeight(); }

    // Gives the text of each line from start up to but not including end. Blanks at a wrap and
    // line feeds belong to the line they finish, so they show up in these strings.
    static std::vector<std::string> LineTexts(const TextLayout& layout)
    {
        std::vector<std::string> out;
        for (const TextLine& line : layout.lines())
            out.push_back(Utf8::Encode(layout.document().text.substr(line.start, line.end - line.start)));
        return out;
    }
};

TEST_F(TextLayoutTest, OneLineMeasuresWithAdvancesAndKerning)
{
    // The width of 0 does not split the text, as it is a single word.
    TextLayout layout = TextLayout::Build("AVATAR", Settings(0, 100));
    ASSERT_EQ(layout.lines().size(), 1u);
    EXPECT_NEAR(layout.lines()[0].width, Width(U"AVATAR"), 0.001f);
    float unkerned = 0;
    // The sum of bare advances must come out larger, which proves that this text really has
    // kerning pairs and that the layout applies them.
    for (char c : std::string("AVATAR"))
        unkerned += regular.Advance(c, 20);
    EXPECT_LT(layout.lines()[0].width, unkerned);
    EXPECT_NEAR(layout.preferredWidth(), Width(U"AVATAR"), 0.001f);
    EXPECT_NEAR(layout.preferredHeight(), LineHeight(), 0.001f);
    ASSERT_EQ(layout.glyphs().size(), 6u);
    EXPECT_EQ(layout.glyphs()[0].origin.x, 0.0f);
}

TEST_F(TextLayoutTest, WrapsAfterBlanksAndNeverInsideAWord)
{
    // The extra unit keeps rounding in the sum from pushing the second word onto the next line.
    float width = Width(U"aaa bbb") + 1;
    TextLayout words = TextLayout::Build("aaa bbb ccc", Settings(width, 200));
    EXPECT_EQ(LineTexts(words), (std::vector<std::string>{"aaa bbb ", "ccc"}));
    EXPECT_NEAR(words.lines()[0].width, Width(U"aaa bbb"), 0.001f); // the blank hangs
    // The preferred width is that of the text without wrapping, while the preferred height counts
    // the two lines that wrapping makes.
    EXPECT_NEAR(words.preferredWidth(), Width(U"aaa bbb ccc"), 0.001f);
    EXPECT_NEAR(words.preferredHeight(), 2 * LineHeight(), 0.001f);

    float m = regular.Advance('m', 20);
    // A word wider than the line stands alone on its line and runs past the edge.
    TextLayout longWord = TextLayout::Build("mmmmmmmmmm", Settings(3.5f * m, 200));
    EXPECT_EQ(LineTexts(longWord), (std::vector<std::string>{"mmmmmmmmmm"}));
    EXPECT_NEAR(longWord.lines()[0].width, Width(U"mmmmmmmmmm"), 0.001f);
    // The line holds three and a half letters, so the eight-letter word gets its own line and
    // overruns it. The last word cannot join it and starts a third line.
    TextLayout between = TextLayout::Build("mm mmmmmmmm m", Settings(3.5f * m, 200));
    EXPECT_EQ(LineTexts(between), (std::vector<std::string>{"mm ", "mmmmmmmm ", "m"}));
    TextLayout duplicate = TextLayout::Build("Duplicate", Settings(Width(U"Duplica") + 1, 200));
    EXPECT_EQ(LineTexts(duplicate), (std::vector<std::string>{"Duplicate"}));

    // Best fit shrinks a wrapped text whose word is wider than the line until it fits.
    TextSettings shrink = Settings(Width(U"Duplicate", 16) + 1, 200);
    shrink.bestFit = true;
    shrink.bestFitMinSize = 10;
    shrink.bestFitMaxSize = 20;
    TextLayout fitted = TextLayout::Build("Duplicate", shrink);
    EXPECT_EQ(fitted.fontSize(), 16.0f);
    EXPECT_LE(fitted.textWidth(), shrink.size.x);

    // Each line feed ends its line and makes no glyph: four characters give three lines and two
    // glyphs, with the last baseline two line heights below the first.
    TextLayout newlines = TextLayout::Build("a\n\nb", Settings(500, 200));
    EXPECT_EQ(LineTexts(newlines), (std::vector<std::string>{"a\n", "\n", "b"}));
    EXPECT_EQ(newlines.glyphs().size(), 2u);
    EXPECT_NEAR(newlines.lines()[2].baseline, newlines.lines()[0].baseline - 2 * LineHeight(), 0.001f);

    TextSettings overflow = Settings(width, 200);
    overflow.horizontalOverflow = HorizontalWrapMode::OVERFLOW;
    EXPECT_EQ(TextLayout::Build("aaa bbb ccc", overflow).lines().size(), 1u);
}

struct AnchorCase {
    TextAnchor anchor;
    int column; // 0 left, 1 center, 2 right
    int row;    // 0 upper, 1 middle, 2 lower
};

// The parameter comes in through WithParamInterface because TextLayoutTest already derives from
// testing::Test, and TestWithParam would bring in that base a second time.
class TextAlignmentTest : public TextLayoutTest, public testing::WithParamInterface<AnchorCase> {};

TEST_P(TextAlignmentTest, PlacesTheBlockInTheRectangle)
{
    TextSettings s = Settings(300, 120);
    s.alignment = GetParam().anchor;
    TextLayout layout = TextLayout::Build("Hola\nmundo", s);
    ASSERT_EQ(layout.lines().size(), 2u);
    float h = 2 * LineHeight();
    float ascent = regular.Metrics(20).ascent;
    // Top edge of the two-line block. Upper puts it at 120, lower at the block height so that the
    // block's bottom is at 0, and middle halfway between these two.
    float top = GetParam().row == 0 ? 120 : GetParam().row == 1 ? (120 + h) / 2 : h;
    EXPECT_NEAR(layout.lines()[0].baseline, top - ascent, 0.001f);
    for (const TextLine& line : layout.lines()) {
        // Each line is aligned by its own width, so in the centered and right columns lines of
        // different width start at different x.
        float expectedX = GetParam().column == 0 ? 0 : GetParam().column == 1 ? (300 - line.width) / 2 : 300 - line.width;
        EXPECT_NEAR(line.x, expectedX, 0.001f);
        EXPECT_NEAR(layout.glyphs()[line.firstGlyph].origin.x, expectedX, 0.001f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, TextAlignmentTest,
    testing::Values(AnchorCase{TextAnchor::UPPER_LEFT, 0, 0}, AnchorCase{TextAnchor::UPPER_CENTER, 1, 0},
                    AnchorCase{TextAnchor::UPPER_RIGHT, 2, 0}, AnchorCase{TextAnchor::MIDDLE_LEFT, 0, 1},
                    AnchorCase{TextAnchor::MIDDLE_CENTER, 1, 1}, AnchorCase{TextAnchor::MIDDLE_RIGHT, 2, 1},
                    AnchorCase{TextAnchor::LOWER_LEFT, 0, 2}, AnchorCase{TextAnchor::LOWER_CENTER, 1, 2},
                    AnchorCase{TextAnchor::LOWER_RIGHT, 2, 2}));

TEST_F(TextLayoutTest, LineAndCharacterSpacing)
{
    TextSettings s = Settings(500, 500);
    s.lineSpacing = 1.5f;
    TextLayout spaced = TextLayout::Build("a\nb", s);
    EXPECT_NEAR(spaced.lines()[0].baseline - spaced.lines()[1].baseline, 1.5f * LineHeight(), 0.001f);
    // The factor applies to each line, the last one included: 2 lines * 1.5 gives 3 line heights.
    EXPECT_NEAR(spaced.preferredHeight(), 3 * LineHeight(), 0.001f);

    // Character spacing is in hundredths of an em, per character.
    s = Settings(500, 500);
    s.characterSpacing = -18;
    TextLayout tight = TextLayout::Build("Edit", s);
    // At size 20, -18 hundredths of an em is -3.6 units. All four characters get it, even the
    // last, so the line shrinks by 14.4.
    EXPECT_NEAR(tight.lines()[0].width, Width(U"Edit") - 4 * 0.18f * 20, 0.001f);
    EXPECT_NEAR(tight.glyphs()[1].origin.x, regular.Advance('E', 20) - 0.18f * 20 + regular.Kerning('E', 'd', 20),
                0.001f);
}

TEST_F(TextLayoutTest, TruncatesWholeLinesOrOverflows)
{
    // Room for one and a half lines keeps only the first, since a line that fits in part is
    // dropped whole.
    TextSettings s = Settings(500, 1.5f * LineHeight());
    TextLayout truncated = TextLayout::Build("one\ntwo\nthree", s);
    EXPECT_TRUE(truncated.truncated());
    EXPECT_EQ(truncated.lines().size(), 1u);
    EXPECT_EQ(truncated.glyphs().size(), 3u);
    // The preferred height still counts all three lines, so a caller can learn how much room the
    // full text needs.
    EXPECT_NEAR(truncated.preferredHeight(), 3 * LineHeight(), 0.001f);

    s.verticalOverflow = VerticalWrapMode::OVERFLOW;
    TextLayout overflowing = TextLayout::Build("one\ntwo\nthree", s);
    EXPECT_FALSE(overflowing.truncated());
    EXPECT_EQ(overflowing.lines().size(), 3u);
    // The third line lies two line heights further down in a rectangle only one and a half high,
    // so its baseline falls below 0.
    EXPECT_LT(overflowing.lines()[2].baseline, 0.0f);
}

TEST_F(TextLayoutTest, BestFitTakesTheLargestSizeThatFits)
{
    TextSettings s = Settings(120, 60);
    s.bestFit = true;
    s.bestFitMinSize = 8;
    s.bestFitMaxSize = 40;
    TextLayout fitted = TextLayout::Build("a rather long label that must shrink to fit", s);
    EXPECT_GE(fitted.fontSize(), 8.0f);
    EXPECT_LT(fitted.fontSize(), 40.0f);
    EXPECT_FALSE(fitted.truncated());
    EXPECT_LE(fitted.textHeight(), 60.01f);
    // One size larger no longer fits.
    TextSettings larger = s;
    // Best fit is off here so that the larger size is used as given and its wrapped height can be
    // compared with the limit.
    larger.bestFit = false;
    larger.fontSize = fitted.fontSize() + 1;
    EXPECT_GT(TextLayout::Build("a rather long label that must shrink to fit", larger).preferredHeight(), 60.0f);

    EXPECT_EQ(TextLayout::Build("ok", s).fontSize(), 40.0f);
    // No size in the range fits a height of 1, and the result stops at the minimum instead of
    // going below it.
    s.size = Vector2(120, 1);
    EXPECT_EQ(TextLayout::Build("ok", s).fontSize(), 8.0f);
}

TEST_F(TextLayoutTest, RichTextStylesGlyphs)
{
    TextSettings s = Settings(500, 500);
    s.color = Vector4(0.2f, 0.2f, 0.2f, 1);
    TextLayout layout = TextLayout::Build("a<b>b</b><color=red>c</color><size=40>d</size>", s);
    // Glyphs 0 to 3 are a, b, c and d; the tags themselves make none.
    ASSERT_EQ(layout.glyphs().size(), 4u);
    EXPECT_EQ(layout.glyphs()[0].style, FontStyle::NORMAL);
    EXPECT_EQ(layout.glyphs()[1].style, FontStyle::BOLD);
    EXPECT_EQ(layout.glyphs()[0].color, s.color);
    EXPECT_EQ(layout.glyphs()[2].color, Vector4(1, 0, 0, 1));
    EXPECT_EQ(layout.glyphs()[3].fontSize, 40.0f);
    EXPECT_NEAR(layout.glyphs()[1].origin.x, regular.Advance('a', 20), 0.001f);
    // The tall character sets the line's height and baseline.
    EXPECT_NEAR(layout.lines()[0].height, LineHeight(40), 0.001f);
    EXPECT_NEAR(layout.lines()[0].baseline, 500 - regular.Metrics(40).ascent, 0.001f);

    s.richText = false;
    s.fontStyle = FontStyle::ITALIC;
    TextLayout plain = TextLayout::Build("<b>x</b>", s);
    // With rich text off all eight characters of the markup are drawn. Glyph 3 is the x, which
    // takes the style from the settings and not from the tag.
    EXPECT_EQ(plain.glyphs().size(), 8u);
    EXPECT_EQ(plain.glyphs()[3].style, FontStyle::ITALIC);
}

TEST_F(TextLayoutTest, FindsTheLinkUnderAPoint)
{
    TextSettings s = Settings(600, 40);
    // Glyph indices used below: 0 to 5 are the first link, 6 is the space after it, 7 the angle
    // bracket, 8 a space, and 9 to 12 the second link.
    TextLayout layout = TextLayout::Build("<link=\"id_zone\">Inicio</link> > <link=\"id_zoneSelected\">Zona</link>", s);
    ASSERT_EQ(layout.links().size(), 2u);
    const TextLine& line = layout.lines()[0];
    float y = line.baseline + 4;
    auto centre = [&](std::size_t glyph) {
        return layout.glyphs()[glyph].origin.x + layout.glyphs()[glyph].advance / 2;
    };
    EXPECT_EQ(layout.FindIntersectingLink(Vector2(centre(0), y)), 0);
    EXPECT_EQ(layout.FindIntersectingLink(Vector2(centre(5), y)), 0);
    EXPECT_EQ(layout.FindIntersectingLink(Vector2(centre(7), y)), -1); // '>'
    EXPECT_EQ(layout.FindIntersectingLink(Vector2(centre(9), y)), 1);
    EXPECT_EQ(layout.links()[1].id, "id_zoneSelected");
    // One unit above the line's top misses although x is within the link, so both axes count.
    EXPECT_EQ(layout.FindIntersectingLink(Vector2(centre(0), line.top + 1)), -1);
    EXPECT_EQ(layout.FindIntersectingLink(Vector2(layout.textWidth() + 5, y)), -1);
    // Spaces inside a link belong to it but have no ink.
    EXPECT_FALSE(layout.glyphs()[6].visible);
    EXPECT_TRUE(layout.glyphs()[0].visible);
}

TEST_F(TextLayoutTest, LinksHitOnEveryWrappedLine)
{
    float width = Width(U"first second") + 1;
    TextLayout layout = TextLayout::Build("<link=\"x\">first second third</link>", Settings(width, 200));
    ASSERT_EQ(layout.lines().size(), 2u);
    // Tests the wrapped part of the link: the point lies just right of and above the origin of the
    // second line's first glyph.
    const TextGlyph& t = layout.glyphs()[layout.lines()[1].firstGlyph];
    EXPECT_EQ(layout.FindIntersectingLink(Vector2(t.origin.x + 1, t.origin.y + 2)), 0);
}

TEST_F(TextLayoutTest, CaretPositionsRoundTrip)
{
    float width = Width(U"hello big") + 1;
    TextLayout layout = TextLayout::Build("hello big world\nend", Settings(width, 500));
    ASSERT_EQ(LineTexts(layout), (std::vector<std::string>{"hello big ", "world\n", "end"}));
    // The text has 19 characters: 9 is the blank at the wrap, 10 starts the second line, 15 is the
    // line feed and 16 starts the third line. Index 19, after the last character, is a valid caret
    // position too, hence the <= in the loop.
    std::size_t n = layout.document().text.size();
    for (std::size_t i = 0; i <= n; ++i) {
        CaretLocation caret = layout.CaretPosition(i);
        // Halfway up the caret is clearly within its own line, so the lookup cannot slip to a
        // neighboring one.
        Vector2 point(caret.x, (caret.top + caret.bottom) / 2);
        std::size_t back = layout.CaretIndexAt(point);
        // A wrap's hanging blank is the one index shown at the next line's start.
        if (i == 9 || i == 10)
            EXPECT_TRUE(back == 9 || back == 10) << i;
        else
            EXPECT_EQ(back, i) << i;
    }
    EXPECT_EQ(layout.CaretPosition(0).x, 0.0f);
    EXPECT_EQ(layout.CaretPosition(10).line, 1); // after the wrap
    EXPECT_EQ(layout.CaretPosition(16).line, 2); // after the line feed
    EXPECT_NEAR(layout.CaretPosition(15).x, Width(U"world"), 0.001f);

    // With no line above, the caret goes to the start of the text; with no line below, to its end.
    EXPECT_EQ(layout.CaretIndexAbove(2), 0u);
    EXPECT_EQ(layout.CaretIndexBelow(17), n);
    EXPECT_EQ(layout.CaretIndexBelow(0), 10u);
    // Moving up or down keeps x as near as possible, so the expected caret is found by comparing
    // with every position on the target line, 10 to 15.
    std::size_t above = layout.CaretIndexAbove(18);
    EXPECT_EQ(layout.CaretPosition(above).line, 1);
    for (std::size_t i = 10; i <= 15; ++i) // no caret on that line stands nearer
        EXPECT_LE(std::abs(layout.CaretPosition(above).x - layout.CaretPosition(18).x),
                  std::abs(layout.CaretPosition(i).x - layout.CaretPosition(18).x) + 0.001f);
    EXPECT_EQ(layout.LineStartIndex(13), 10u);
    // The end of a line is before its line feed, or before the blank at a wrap, so the caret stays
    // on that line.
    EXPECT_EQ(layout.LineEndIndex(13), 15u);
    EXPECT_EQ(layout.LineEndIndex(2), 9u);
    // Far right of a line: its end; below the text: the last line.
    EXPECT_EQ(layout.CaretIndexAt(Vector2(1000, layout.lines()[1].baseline)), 15u);
    // Left of the text gives the start of the line, here 16 on the last one.
    EXPECT_EQ(layout.CaretIndexAt(Vector2(-5, -1000)), 16u);
}

TEST_F(TextLayoutTest, EmptyTextHasOneLineForTheCaret)
{
    // Even without characters there is one line, so the caret has a position and a height.
    TextLayout layout = TextLayout::Build("", Settings(100, 100));
    ASSERT_EQ(layout.lines().size(), 1u);
    EXPECT_TRUE(layout.glyphs().empty());
    EXPECT_NEAR(layout.preferredHeight(), LineHeight(), 0.001f);
    EXPECT_EQ(layout.preferredWidth(), 0.0f);
    EXPECT_EQ(layout.CaretIndexAt(Vector2(50, 50)), 0u);
    EXPECT_EQ(layout.CaretPosition(0).x, 0.0f);
}

} // namespace
