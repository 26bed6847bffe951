#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Text that is not Base64 as Base64::Decode accepts it.
class Base64Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Standard Base64 (RFC 4648 alphabet "A-Z a-z 0-9 + /", "=" padding).
class Base64 {
public:
    static std::string Encode(std::span<const std::uint8_t> bytes);
    static std::string Encode(std::string_view bytes);

    // Strict: the length must be a multiple of 4, only alphabet characters,
    // "=" only as the last one or two characters, and the unused bits before
    // the padding must be zero (so every byte string has one text form).
    // No white space, no line breaks, no URL-safe alphabet. The empty text
    // decodes to no bytes. Throws Base64Error otherwise.
    static std::vector<std::uint8_t> Decode(std::string_view text);
};
