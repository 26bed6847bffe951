/*
 * Converts between UTF-8 bytes and code points in both directions. DecodeNext does all the
 * reading: Decode and Length call it in a loop, passing the same position back until it reaches
 * the end of the text, so they agree on ill-formed input too. Append does all the writing, and
 * both Encode overloads go through it. No state is kept between calls.
 */
#include "engine/ui/text/Utf8.h"

char32_t Utf8::DecodeNext(std::string_view text, std::size_t& position)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(position);
    if (lead < 0x80) {
        ++position;
        return lead;
    }
    int length;
    char32_t value;
    // Allowed range of the second byte, which rules out overlong forms,
    // surrogates and values above U+10FFFF in one check.
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 are left out because they could only start overlong two-byte forms; like stray
    // continuation bytes, they reach the last branch, which consumes one byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        ++position;
        return REPLACEMENT_CHARACTER;
    }
    std::size_t i = position + 1;
    for (int k = 1; k < length; ++k, ++i) {
        unsigned char lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xBF;
        if (i >= text.size() || byte(i) < lo || byte(i) > hi) {
            // The bytes read so far form one ill-formed subpart; the byte that
            // broke it starts the next sequence.
            position = i;
            return REPLACEMENT_CHARACTER;
        }
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        value = (value << 6) | (byte(i) & 0x3F);
    }
    position = i;
    return value;
}

std::u32string Utf8::Decode(std::string_view text)
{
    std::u32string out;
    // Each code point takes at least one byte, so the byte count is an upper bound and the loop
    // never reallocates.
    out.reserve(text.size());
    std::size_t position = 0;
    while (position < text.size())
        out.push_back(DecodeNext(text, position));
    return out;
}

void Utf8::Append(std::string& out, char32_t c)
{
    // Replaced before the length is chosen, so such a value is written as the three bytes EF BF
    // BD.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        c = REPLACEMENT_CHARACTER;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string Utf8::Encode(std::u32string_view text)
{
    std::string out;
    // Only a lower bound: characters from U+0080 up take two to four bytes.
    out.reserve(text.size());
    for (char32_t c : text)
        Append(out, c);
    return out;
}

std::string Utf8::Encode(char32_t codePoint)
{
    std::string out;
    Append(out, codePoint);
    return out;
}

std::size_t Utf8::Length(std::string_view text)
{
    std::size_t count = 0, position = 0;
    while (position < text.size()) {
        DecodeNext(text, position);
        ++count;
    }
    return count;
}
