/*
 * Feeds random markup to the parser and the layout and checks rules that must hold for any input,
 * not particular results. Spans must cover the text without gaps, links must stay inside it, and
 * every character but a line feed must get exactly one glyph, in order. The generator mixes whole
 * tags, pieces of tags and broken UTF-8, so most strings are badly nested or cut short.
 */
#include "engine/ui/text/RichText.h"
#include "engine/ui/text/TextLayout.h"
#include "engine/ui/text/Utf8.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Markup-heavy random strings: the parser and the layout must keep their
// invariants on whatever a server or a user sends.
std::string RandomMarkup(std::mt19937& random, std::size_t length)
{
    static const std::vector<std::string> pieces = {
        "<", ">", "/", "=", "\"", "'", "b", "i", "<b>", "</b>", "<i>", "</i>", "<color=red>", "</color>",
        "<size=150%>", "</size>", "<link=\"a\">", "</link>", "<noparse>", "</noparse>", " ", "  ", "\n",
        "word", "\xC3\xB1", "\xFF", "\xE2\x82", "\t", "#", "%"};
    std::string out;
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    // The length in bytes is a minimum: the last piece is added whole and may run past it.
    while (out.size() < length)
        out += pieces[pick(random)];
    return out;
}

TEST(TextRobustnessTest, ParsedSpansCoverTheTextAndLinksStayInside)
{
    // The fixed seed repeats the same strings on each run with the same standard library.
    std::mt19937 random(1234);
    for (int round = 0; round < 500; ++round) {
        std::string markup = RandomMarkup(random, 1 + round % 80);
        RichTextDocument doc = RichText::Parse(markup);
        std::size_t next = 0;
        for (const RichTextSpan& span : doc.spans) {
            ASSERT_EQ(span.start, next) << markup;
            ASSERT_GT(span.length, 0u) << markup;
            // The size is cast to int because a span without a link has a negative index, which
            // would turn into a huge value in an unsigned comparison.
            ASSERT_LT(span.link, static_cast<int>(doc.links.size()));
            next += span.length;
        }
        ASSERT_EQ(next, doc.text.size()) << markup;
        for (const RichTextLink& link : doc.links)
            ASSERT_LE(link.start + link.length, doc.text.size()) << markup;

        // Escaped, any of it reads back exactly (invalid bytes as U+FFFD).
        RichTextDocument escaped = RichText::Parse(RichText::Escape(markup));
        ASSERT_EQ(escaped.text, Utf8::Decode(markup)) << markup;
        ASSERT_TRUE(escaped.links.empty());
    }
}

TEST(TextRobustnessTest, LayoutPlacesEveryCharacterOnceAtAnyWidth)
{
    TextSettings settings;
    settings.fonts = FontLibrary::Default();
    // Truncation would drop lines and their glyphs, and the count of characters below would no
    // longer add up.
    settings.verticalOverflow = VerticalWrapMode::OVERFLOW;
    std::mt19937 random(99);
    for (int round = 0; round < 300; ++round) {
        std::string markup = RandomMarkup(random, 1 + round % 60);
        // Seven widths from 0 to 54 and nine alignments have no common factor, so each pairing
        // comes up within 63 rounds.
        settings.size = Vector2(static_cast<float>(round % 7) * 9.0f, 50.0f);
        settings.alignment = static_cast<TextAnchor>(round % 9);
        TextLayout layout = TextLayout::Build(markup, settings);
        const std::u32string& text = layout.document().text;
        ASSERT_FALSE(layout.lines().empty());
        std::size_t expectedStart = 0, glyph = 0;
        for (const TextLine& line : layout.lines()) {
            ASSERT_EQ(line.start, expectedStart) << markup;
            ASSERT_EQ(line.firstGlyph, glyph);
            for (std::size_t i = line.start; i < line.end; ++i) {
                // A line feed has no glyph, so from here on the glyph index falls behind the text
                // index.
                if (text[i] == '\n')
                    continue;
                ASSERT_LT(glyph, layout.glyphs().size());
                ASSERT_EQ(layout.glyphs()[glyph++].index, i) << markup;
            }
            expectedStart = line.end;
        }
        ASSERT_EQ(expectedStart, text.size()) << markup;
        ASSERT_EQ(glyph, layout.glyphs().size());
        for (std::size_t i = 0; i <= text.size(); ++i)
            ASSERT_LE(layout.CaretIndexAt(Vector2(layout.CaretPosition(i).x, layout.CaretPosition(i).bottom + 1)),
                      text.size());
    }
}

} // namespace
