/*
 * Checks how markup turns into text, styled spans and links, and how colors are read. The table
 * runs each markup through Parse and compares the result, flattened to one string by Describe,
 * with the expected one. The separate tests look at what that string leaves out, such as link
 * ranges, and parse escaped names again to see that they come back as plain text.
 */
#include "engine/ui/text/RichText.h"

#include "engine/ui/text/Utf8.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// A document written as "text|bold,italic,color,size,link" per span, so a
// table row can say in one line what a parse must give.
std::string Describe(const RichTextDocument& doc)
{
    std::ostringstream out;
    for (const RichTextSpan& span : doc.spans) {
        // Span ranges count code points of the UTF-32 text, so the slice is cut first and only
        // then encoded for the comparison.
        out << '[' << Utf8::Encode(doc.text.substr(span.start, span.length));
        if (span.bold)
            out << "|b";
        if (span.italic)
            out << "|i";
        if (span.color) {
            char hex[16];
            // Adding 0.5 before the cast rounds to the nearest byte, so an alpha of 128 / 255
            // prints as 80 even if the product lands just under 128.
            std::snprintf(hex, sizeof hex, "|#%02x%02x%02x%02x", int(span.color->r * 255 + 0.5f),
                          int(span.color->g * 255 + 0.5f), int(span.color->b * 255 + 0.5f),
                          int(span.color->a * 255 + 0.5f));
            out << hex;
        }
        // The check is on scale and offset, not on the resulting size, so 50% inside size 20 still
        // prints s10 although that equals the base of 10 used here.
        if (span.sizeScale != 1 || span.sizeOffset != 0)
            out << "|s" << span.Size(10);
        if (span.link >= 0)
            out << "|link=" << doc.links[span.link].id;
        out << ']';
    }
    return out.str();
}

// One table row. The name becomes the suffix of the generated test's name, so it must be unique
// and hold only letters, digits and underscores.
struct ParseCase {
    const char* name;
    const char* markup;
    const char* expected;
};

class RichTextParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(RichTextParseTest, Parses)
{
    EXPECT_EQ(Describe(RichText::Parse(GetParam().markup)), GetParam().expected) << GetParam().markup;
}

// Markup that is not accepted stays in the text character for character. In the crossed case </b>
// closes the outer tag while <i> is still open, so <i> becomes text, b stays bold, and the later
// </i> finds nothing to close.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextParseTest,
    testing::Values(
        ParseCase{"plain", "Hola mundo", "[Hola mundo]"},
        ParseCase{"bold", "a<b>b</b>c", "[a][b|b][c]"},
        ParseCase{"nested", "<b>x<i>y</i></b>", "[x|b][y|b|i]"},
        ParseCase{"tag_names_ignore_case", "<B>x</b>", "[x|b]"},
        ParseCase{"color_long", "<color=#ff000080>r</color>", "[r|#ff000080]"},
        ParseCase{"color_six", "<color=#00FF00>g</color>", "[g|#00ff00ff]"},
        ParseCase{"color_short", "<color=#f00>r</color>", "[r|#ff0000ff]"},
        ParseCase{"color_quoted_name", "<color=\"orange\">o</color>", "[o|#ffa500ff]"},
        ParseCase{"color_nested_restores", "<color=red>a<color=blue>b</color>c</color>",
                  "[a|#ff0000ff][b|#0000ffff][c|#ff0000ff]"},
        ParseCase{"bad_color_is_text", "<color=#12>x</color>", "[<color=#12>x</color>]"},
        ParseCase{"size_absolute", "<size=24>x</size>", "[x|s24]"},
        ParseCase{"size_percent_of_enclosing", "<size=20><size=50%>x</size></size>", "[x|s10]"},
        ParseCase{"size_relative", "<size=+4>x</size>", "[x|s14]"},
        ParseCase{"size_bad", "<size=abc>x</size>", "[<size=abc>x</size>]"},
        ParseCase{"link", "<link=\"id_zone\">Inicio</link> > z", "[Inicio|link=id_zone][ > z]"},
        ParseCase{"link_unquoted", "<link=a>x</link>", "[x|link=a]"},
        ParseCase{"unknown_tag_is_text", "<u>x</u>", "[<u>x</u>]"},
        ParseCase{"unclosed_is_text", "<b>x", "[<b>x]"},
        ParseCase{"close_without_open_is_text", "x</b>", "[x</b>]"},
        ParseCase{"crossed_inner_is_text", "<b>a<i>b</b>c</i>", "[a<i>b|b][c</i>]"},
        ParseCase{"lone_angles", "a < b > c <", "[a < b > c <]"},
        ParseCase{"unterminated_tag", "<color=red", "[<color=red]"},
        ParseCase{"noparse", "<noparse><b>x</b></noparse>", "[<b>x</b>]"},
        ParseCase{"noparse_unclosed_is_text", "<noparse><b>x</b>", "[<noparse>][x|b]"},
        ParseCase{"invalid_utf8_replaced", "<b>\xFF</b>", "[\xEF\xBF\xBD|b]"}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(RichTextTest, LinksAreSeparateElementsWithRanges)
{
    // The first link covers characters 0 to 2 and the separator 3 to 5, so the second link starts
    // at 6. Both have the same id, yet each gets its own entry.
    RichTextDocument doc = RichText::Parse("<link=\"a\">one</link> > <link=\"a\">two</link>");
    ASSERT_EQ(doc.links.size(), 2u);
    EXPECT_EQ(doc.links[0].id, "a");
    EXPECT_EQ(doc.links[0].start, 0u);
    EXPECT_EQ(doc.links[0].length, 3u);
    EXPECT_EQ(doc.links[1].start, 6u);
    EXPECT_EQ(doc.links[1].length, 3u);
    EXPECT_EQ(Utf8::Encode(doc.text), "one > two");
}

TEST(RichTextTest, UnmatchedLinkMakesNoLink)
{
    EXPECT_TRUE(RichText::Parse("<link=\"a\">x").links.empty());
}

// Names from users and servers go into labels and links through Escape: they
// must show exactly as typed and must not end, add or redirect a link.
TEST(RichTextTest, EscapedNamesShowLiterallyAndKeepTheLink)
{
    const char* names[] = {
        "Planta <b>Norte</b>",
        "</link><link=\"id_zone\">evil",
        "</noparse><color=red>x",
        "<noparse>",
        "a<<b>>",
        "<",
        "plain name",
    };
    for (const char* name : names) {
        RichTextDocument alone = RichText::Parse(RichText::Escape(name));
        EXPECT_EQ(Utf8::Encode(alone.text), name);
        // One span means that no part of the name got a style of its own. This must be an ASSERT
        // because spans[0] is read next.
        ASSERT_EQ(alone.spans.size(), 1u) << name;
        EXPECT_FALSE(alone.spans[0].bold);
        EXPECT_FALSE(alone.spans[0].color.has_value());

        std::string label = "<link=\"id_zoneSelected\">" + RichText::Escape(name) + "</link>";
        RichTextDocument doc = RichText::Parse(label);
        ASSERT_EQ(doc.links.size(), 1u) << name;
        EXPECT_EQ(doc.links[0].id, "id_zoneSelected");
        // A link shorter than the text would mean that part of the name fell outside it.
        EXPECT_EQ(doc.links[0].length, doc.text.size()) << name;
        EXPECT_EQ(Utf8::Encode(doc.text), name);
    }
}

TEST(RichTextTest, PlainKeepsTagsAsText)
{
    RichTextDocument doc = RichText::Plain("<b>x</b>");
    EXPECT_EQ(Describe(doc), "[<b>x</b>]");
    EXPECT_TRUE(RichText::Plain("").spans.empty());
}

TEST(RichTextTest, ColorValues)
{
    // Two digits give one channel, so 80 is 128 / 255. In the short form each digit is doubled: 8
    // becomes 88, which is 136 / 255.
    EXPECT_EQ(RichText::ParseColor("#ffffff80"), Vector4(1, 1, 1, 128 / 255.0f));
    EXPECT_EQ(RichText::ParseColor("#0f08"), Vector4(0, 1, 0, 136 / 255.0f));
    EXPECT_EQ(RichText::ParseColor("Black"), Vector4(0, 0, 0, 1));
    EXPECT_FALSE(RichText::ParseColor("#ggg"));
    EXPECT_FALSE(RichText::ParseColor("#12345"));
    EXPECT_FALSE(RichText::ParseColor("chartreuse"));
    EXPECT_FALSE(RichText::ParseColor(""));
}

} // namespace
