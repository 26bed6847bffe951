/*
 * Converts bytes to Base64 text and back, three bytes to four symbols at a time. Both directions
 * gather a group in the low 24 bits of an integer and cut it up from the top; DECODE is the
 * inverse of ALPHABET, computed at compile time.
 */
#include "engine/io/Base64.h"

#include <array>

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int, 256> MakeDecodeTable()
{
    // -1 marks characters outside the alphabet, "=" among them, so Decode needs just one test for
    // a bad symbol.
    std::array<int, 256> table{};
    for (auto& v : table)
        v = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(ALPHABET[i])] = i;
    return table;
}

constexpr std::array<int, 256> DECODE = MakeDecodeTable();

} // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes)
{
    std::string out;
    // Rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // "Man" is 0x4D616E, whose six-bit pieces 19, 22, 5 and 46 give "TWFu".
        std::uint32_t n = (std::uint32_t(bytes[i]) << 16) | (std::uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out += ALPHABET[(n >> 18) & 63];
        out += ALPHABET[(n >> 12) & 63];
        out += ALPHABET[(n >> 6) & 63];
        out += ALPHABET[n & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        // One byte fills two symbols, the second padded with zero bits: "M" gives 19 and 16, so
        // "TQ==".
        std::uint32_t n = std::uint32_t(bytes[i]) << 16;
        out += ALPHABET[(n >> 18) & 63];
        out += ALPHABET[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        std::uint32_t n = (std::uint32_t(bytes[i]) << 16) | (std::uint32_t(bytes[i + 1]) << 8);
        out += ALPHABET[(n >> 18) & 63];
        out += ALPHABET[(n >> 12) & 63];
        out += ALPHABET[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string Base64::Encode(std::string_view bytes)
{
    return Encode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::vector<std::uint8_t> Base64::Decode(std::string_view text)
{
    if (text.size() % 4 != 0)
        throw Base64Error("Base64 text length " + std::to_string(text.size()) + " is not a multiple of 4");
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;

    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        // Padding shortens the last group only. An "=" elsewhere is looked up as a symbol and
        // refused.
        std::size_t symbols = last ? 4 - padding : 4;
        std::uint32_t n = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            int v = 0;
            if (k < symbols) {
                v = DECODE[static_cast<unsigned char>(text[i + k])];
                if (v < 0)
                    throw Base64Error("Base64 text has an invalid character at position " + std::to_string(i + k));
            }
            // Padding places shift in zeros, so the first byte is at bits 16 to 23 in every group.
            n = (n << 6) | std::uint32_t(v);
        }
        out.push_back(std::uint8_t(n >> 16));
        if (symbols >= 3)
            out.push_back(std::uint8_t(n >> 8));
        if (symbols == 4)
            out.push_back(std::uint8_t(n));
        // "TR==" would also decode to "M", but leaves n = 0x4D1000 with low bits set, so it is
        // refused.
        if ((symbols == 2 && (n & 0xFFFF) != 0) || (symbols == 3 && (n & 0xFF) != 0))
            throw Base64Error("Base64 text has non-zero bits before its padding");
    }
    return out;
}
