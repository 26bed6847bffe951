/*
 * Wraps OpenSSL's random, digest and comparison calls, with results as lower-case hex text; a
 * failing random or digest call becomes an exception, so no caller gets a partly filled value.
 */
#include "server/ServerCrypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

std::string ServerCrypto::ToHex(const unsigned char* bytes, std::size_t count)
{
    static const char DIGITS[] = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        // The high half comes first, so the byte 0x3f becomes "3f".
        out.push_back(DIGITS[bytes[i] >> 4]);
        out.push_back(DIGITS[bytes[i] & 0x0f]);
    }
    return out;
}

std::string ServerCrypto::RandomHex(std::size_t byteCount)
{
    std::vector<unsigned char> bytes(byteCount);
    // Zero bytes skip the call and give an empty string.
    if (byteCount > 0 && RAND_bytes(bytes.data(), static_cast<int>(byteCount)) != 1)
        throw std::runtime_error("secure random source failed");
    return ToHex(bytes.data(), bytes.size());
}

std::string ServerCrypto::Sha256Hex(std::string_view text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return ToHex(digest, length);
}

bool ServerCrypto::EqualConstantTime(std::string_view a, std::string_view b)
{
    // Different lengths return at once; for equal lengths CRYPTO_memcmp does not stop at the first
    // difference.
    if (a.size() != b.size())
        return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}
