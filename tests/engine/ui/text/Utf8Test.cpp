/*
 * Checks that decoding replaces malformed UTF-8 with the replacement character, that Length agrees
 * with the number of characters decoded, and that encoding reverses decoding for valid text.
 */
#include "engine/ui/text/Utf8.h"

#include <gtest/gtest.h>

namespace {

// The bytes are a std::string because one case holds a zero byte, where a plain C string would
// end.
struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

class Utf8DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8DecodeTest, DecodesWithReplacements)
{
    const DecodeCase& c = GetParam();
    EXPECT_EQ(Utf8::Decode(c.bytes), c.expected);
    EXPECT_EQ(Utf8::Length(c.bytes), c.expected.size());
}

constexpr char32_t R = Utf8::REPLACEMENT_CHARACTER;

// A sequence cut short gives one replacement for all its bytes, while overlong, surrogate and
// out-of-range forms give one per byte. Some literals are split because a following b would be
// read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8DecodeTest,
    testing::Values(
        DecodeCase{"ascii", "Hola", U"Hola"},
        DecodeCase{"two_three_four_bytes", "\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u00F1\u20AC\U0001F600"},
        DecodeCase{"largest_scalar", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        DecodeCase{"stray_continuation", "a\x80" "b", {U'a', R, U'b'}},
        DecodeCase{"truncated_at_end", "a\xE2\x82", {U'a', R}},
        DecodeCase{"truncated_before_ascii", "\xE2\x82" "b", {R, U'b'}},
        DecodeCase{"overlong_two_byte", "\xC0\xAF", {R, R}},
        DecodeCase{"overlong_three_byte", "\xE0\x80\xAF", {R, R, R}},
        DecodeCase{"surrogate", "\xED\xA0\x80", {R, R, R}},
        DecodeCase{"above_max", "\xF4\x90\x80\x80", {R, R, R, R}},
        DecodeCase{"invalid_lead", "\xFF\xFE", {R, R}},
        DecodeCase{"nul_kept", std::string("a\0b", 3), {U'a', U'\0', U'b'}},
        DecodeCase{"empty", "", U""}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(Utf8Test, EncodeRoundTripsAndReplacesNonScalars)
{
    std::u32string text = U"a\u00E9\u20AC\U0001F600";
    EXPECT_EQ(Utf8::Decode(Utf8::Encode(text)), text);
    EXPECT_EQ(Utf8::Encode(char32_t(0xD800)), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf8::Encode(char32_t(0x110000)), "\xEF\xBF\xBD");
}

} // namespace
