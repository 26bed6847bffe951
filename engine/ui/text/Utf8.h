#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 <-> code points. Decoding never fails: every ill-formed sequence
// (stray continuation byte, truncated sequence, overlong form, surrogate,
// value above U+10FFFF, bytes F5..FF) becomes one U+FFFD per maximal ill-formed
// subpart, as the Unicode standard recommends, and decoding goes on after it.
class Utf8 {
public:
    static constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

    // Decodes the code point starting at text[position] and moves position past
    // it (by at least one byte). position must be < text.size().
    static char32_t DecodeNext(std::string_view text, std::size_t& position);

    static std::u32string Decode(std::string_view text);

    // Code points that are not Unicode scalar values (surrogates, above
    // U+10FFFF) are written as U+FFFD.
    static void Append(std::string& out, char32_t codePoint);
    static std::string Encode(std::u32string_view text);
    static std::string Encode(char32_t codePoint);

    // Number of code points Decode would give.
    static std::size_t Length(std::string_view text);
};
