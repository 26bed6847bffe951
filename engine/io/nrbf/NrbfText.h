#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Texts of an MS-NRBF stream: UTF-8 bytes after a length prefix of 1 to 5
// bytes, 7 bits each, lowest first, the top bit set on every byte but the last.
class NrbfText {
public:
    static constexpr std::size_t MAX_PREFIX_BYTES = 5;
    // The format's texts are at most 2^31 - 1 bytes long.
    static constexpr std::uint32_t MAX_LENGTH = 0x7FFFFFFF;

    // Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
    static bool IsValidUtf8(std::string_view text);

    // Writes the shortest prefix for `length` (at most MAX_LENGTH) to `out`,
    // which has room for MAX_PREFIX_BYTES; returns the number of bytes written.
    static std::size_t EncodeLength(std::uint32_t length, std::uint8_t* out);
    static std::size_t PrefixSize(std::uint32_t length);

    // A fast 64-bit hash of the bytes, for tables of texts. Seeded with
    // HashSeed(), so values differ between runs; nothing stored depends on them.
    static std::uint64_t Hash(std::string_view text);
    // The same for a 32-bit key such as an object id.
    static std::uint64_t Hash(std::int32_t key);
    // Drawn once per process at random: tables keyed by outside data hash
    // with it, so crafted input cannot make its keys collide.
    static std::uint64_t HashSeed();

    // Appends the prefixed text; throws NrbfError, naming `what`, for a text
    // that is not valid UTF-8 or too long.
    static void AppendPrefixed(std::vector<std::uint8_t>& out, std::string_view text, const char* what);
};
