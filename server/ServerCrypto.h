#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Small helpers over OpenSSL for tokens and digests.
class ServerCrypto {
public:
    // Lower-case hex of `byteCount` bytes from the system's secure random source.
    // Throws std::runtime_error when the source fails.
    static std::string RandomHex(std::size_t byteCount);
    // Lower-case hex of the SHA-256 digest of `text`.
    static std::string Sha256Hex(std::string_view text);
    // Compares in time that depends only on the lengths.
    static bool EqualConstantTime(std::string_view a, std::string_view b);
    static std::string ToHex(const unsigned char* bytes, std::size_t count);
};
