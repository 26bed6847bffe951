#pragma once

#include <optional>
#include <string>
#include <string_view>

// Percent-encoding of bytes ("%2F"), as addresses and form bodies write them.
// Works on bytes: a UTF-8 character is one escape per byte.
class PercentEncoding {
public:
    // Every byte but A-Z a-z 0-9 - . _ ~ and the bytes in `keep` as "%XX"
    // with upper-case hex digits; "%" is escaped even when kept, so that
    // Decode always gives the text back. "+" is escaped unless kept, so that
    // a reader of form bodies (where "+" stands for a space) reads a "+".
    static std::string Encode(std::string_view text, std::string_view keep = {});

    // The bytes the "%XX" escapes stand for (hex digits in either case);
    // every other byte stays as it is, "+" included. Empty when a "%" is not
    // followed by two hex digits.
    static std::optional<std::string> Decode(std::string_view text);

    // The value of a hex digit (0-9, a-f, A-F), or -1 for any other character.
    static int HexDigit(char c);
};
