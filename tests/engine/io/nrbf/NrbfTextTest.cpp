/*
 * Runs the NRBF text helpers through two tables: one of byte strings that are or are not
 * well-formed UTF-8, one of lengths with the exact prefix bytes they must give. Each row is
 * checked on its own, so a new case is one more line. Neither test builds a writer or a stream.
 */
#include "engine/io/nrbf/NrbfText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(NrbfText, AcceptsWellFormedUtf8Only)
{
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"vesk_blockLength", true},
        {"\xC3\xB1", true},                          // U+00F1
        {"\xE2\x82\xAC", true},                      // U+20AC
        {"\xF0\x9F\x98\x80", true},                  // U+1F600
        {"\xF4\x8F\xBF\xBF", true},                  // U+10FFFF
        {"0123456\xC3\xB1" "89abcdef", true},        // a character across an eight-byte step
        {"\x80", false},                             // lone continuation byte
        {"\xC3", false},                             // cut short
        {"0123456789abcde\xE2\x82", false},          // cut short after an ASCII run
        {"\xC0\xAF", false},                         // overlong "/"
        {"\xE0\x80\xAF", false},                     // overlong, three bytes
        {"\xF0\x80\x80\xAF", false},                 // overlong, four bytes
        {"\xED\xA0\x80", false},                     // surrogate U+D800
        {"\xF4\x90\x80\x80", false},                 // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", false},             // five-byte form
        {"\xC3\x28", false},                         // continuation missing
    };
    // The text is printed through gtest, which escapes odd bytes, so a failure on malformed input
    // can still be read.
    for (const auto& c : cases)
        EXPECT_EQ(NrbfText::IsValidUtf8(c.text), c.valid) << testing::PrintToString(c.text);
}

TEST(NrbfText, LengthPrefixIsSevenBitsPerByteShortestForm)
{
    struct Case {
        std::uint32_t length;
        std::vector<std::uint8_t> prefix;
    };
    // The low seven bits go first, and the top bit means that another byte follows. 209 is 0xD1:
    // its low seven bits are 0x51, which become 0xD1 with the top bit, and 209 >> 7 leaves 0x01.
    // 127 and 16383 are the last lengths that fit one and two bytes.
    const Case cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {209, {0xD1, 0x01}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x80, 0x80, 0x01}},
        {0x7FFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}},
    };
    for (const auto& c : cases) {
        std::uint8_t out[NrbfText::MAX_PREFIX_BYTES] = {};
        std::size_t n = NrbfText::EncodeLength(c.length, out);
        EXPECT_EQ(std::vector<std::uint8_t>(out, out + n), c.prefix) << c.length;
        EXPECT_EQ(NrbfText::PrefixSize(c.length), c.prefix.size()) << c.length;
    }
}
