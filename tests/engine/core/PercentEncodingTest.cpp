/*
 * Checks percent-encoding in both directions, byte by byte. Tables fix the exact text for chosen
 * inputs, and loops over all 256 byte values then cover what the tables leave out. Encode may be
 * told to keep some characters, and Decode must still restore the text.
 */
#include "engine/core/PercentEncoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace std::string_literals;

TEST(PercentEncoding, EncodesEveryByteButTheUnreservedOnesAndTheKeptOnes)
{
    struct Case {
        std::string text;
        std::string keep;
        std::string encoded;
    };
    // The s suffix builds a string of known length, so the zero byte counts as data; a plain
    // literal would end there.
    const Case cases[] = {
        {"", "", ""},
        {"AZaz09-._~", "", "AZaz09-._~"},
        {"a b", "", "a%20b"},
        // Form readers take "+" for a space: it must travel escaped.
        {"ana+test@x.es", "", "ana%2Btest%40x.es"},
        {"100%", "", "100%25"},
        {"p&ss=w", "", "p%26ss%3Dw"},
        // UTF-8: one escape per byte.
        {"Pl\xC3\xA1n \xE2\x82\xAC", "", "Pl%C3%A1n%20%E2%82%AC"},
        {"\0\x01\x7f\x80\xff"s, "", "%00%01%7F%80%FF"},
        {"/tmp/a b/c", "", "%2Ftmp%2Fa%20b%2Fc"},
        {"/tmp/a b/c", "/", "/tmp/a%20b/c"},
        // "%" is escaped even when asked to keep it, or nothing could decode the text.
        {"/100%/", "/", "/100%25/"},
        {"a+b 100%", "+% ", "a+b 100%25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PercentEncoding::Encode(c.text, c.keep), c.encoded) << c.text;
}

TEST(PercentEncoding, DecodesEscapesAndKeepsEveryOtherByte)
{
    struct Case {
        std::string text;
        std::string decoded;
    };
    const Case cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"a%20b", "a b"},
        {"%c3%A1%C3%a1", "\xC3\xA1\xC3\xA1"},
        // "+" is a byte like any other here; "%2B" is the escaped one.
        {"a+b", "a+b"},
        {"%2B%2b", "++"},
        {"%00", "\0"s},
        {"%FF%80", "\xFF\x80"},
        // Raw UTF-8 passes unchanged.
        {"Pl\xC3\xA1n", "Pl\xC3\xA1n"},
        // One pass only: an escaped "%" is not decoded again.
        {"%2541", "%41"},
        {"100%25", "100%"},
        {"?#&=", "?#&="},
    };
    for (const auto& c : cases) {
        std::optional<std::string> decoded = PercentEncoding::Decode(c.text);
        // Stops the test on a refusal, since the next line reads the value.
        ASSERT_TRUE(decoded.has_value()) << c.text;
        EXPECT_EQ(*decoded, c.decoded) << c.text;
    }
}

TEST(PercentEncoding, RefusesMalformedEscapes)
{
    // Each needs two hex digits right after the "%". Signs and spaces are listed because number
    // parsers such as strtol would accept them, and "%4%41" because the second "%" must not pass
    // for a digit.
    const std::string malformed[] = {
        "%", "a%", "%4", "ab%4", "%G1", "%1G", "%%41", "% 41", "%-1", "%+1", "%0x", "%\xC3\xA1", "ok%2Gok", "%4%41",
    };
    for (const auto& text : malformed)
        EXPECT_EQ(PercentEncoding::Decode(text), std::nullopt) << text;
}

TEST(PercentEncoding, EveryByteRoundTrips)
{
    std::string all;
    // The counter is an int because a char cannot reach 256, so the loop would not end.
    for (int c = 0; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    // The last set asks to keep "%" itself; the round trip works only because Encode escapes it
    // all the same.
    for (const char* keep : {"", "/", "+% "}) {
        std::string encoded = PercentEncoding::Encode(all, keep);
        EXPECT_EQ(PercentEncoding::Decode(encoded), all) << keep;
    }
}

TEST(PercentEncoding, HexDigitOfEveryCharacter)
{
    for (int c = 0; c < 256; ++c) {
        // Minus one stands for every byte that is not a hex digit, including those from 128 up,
        // which may be negative as a char. Both cases count: 'b' and 'B' give 11.
        int expected = -1;
        if (c >= '0' && c <= '9')
            expected = c - '0';
        else if (c >= 'a' && c <= 'f')
            expected = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            expected = c - 'A' + 10;
        EXPECT_EQ(PercentEncoding::HexDigit(static_cast<char>(c)), expected) << c;
    }
}
