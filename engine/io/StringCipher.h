#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Bad settings given to StringCipher, or a cipher text it cannot decrypt.
// The message never contains the pass phrase, the salt, the vector or the key.
class StringCipherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// AES encryption of short texts (stored passwords) with a pass phrase.
//
//   key    = PBKDF2-HMAC-SHA1(pass phrase bytes, salt bytes, 1000 iterations), 16 bytes
//   cipher = AES-128-CBC with the fixed initialisation vector
//   stored = Base64 of the cipher text
//
// All three settings are taken as text and used as their UTF-8 bytes. The
// vector must be exactly 16 bytes (16 ASCII characters in practice); the salt
// is normally 16 characters too, but any salt is accepted. Because the vector
// is fixed, the same text always gives the same stored form; callers compare
// stored forms to check a password, so that is intended.
//
// Padding is zero filling, not PKCS#7: the text's bytes are filled with zero
// bytes up to the next multiple of 16. A text whose length already is a
// multiple of 16 gets no fill; the empty text therefore encrypts to the empty
// stored form "", and "" decrypts to the empty text.
// Decrypting removes no padding as such; it strips every trailing zero byte.
// So trailing NUL characters of a text do not survive a round trip.
//
// Settings are kept only as the derived key, which is wiped on destruction.
class StringCipher {
public:
    static constexpr int ITERATIONS = 1000;
    static constexpr std::size_t BLOCK_BYTES = 16;

    // Throws StringCipherError when the vector is not 16 bytes or the key
    // cannot be derived.
    StringCipher(std::string_view passPhrase, std::string_view salt, std::string_view initialisationVector);
    ~StringCipher();
    StringCipher(const StringCipher&) = default;
    StringCipher& operator=(const StringCipher&) = default;

    // Base64 text of the zero-filled, encrypted bytes of plainText.
    std::string Encrypt(std::string_view plainText) const;

    // The text back. Throws StringCipherError when cipherText is not strict
    // Base64 (see Base64::Decode), is not a whole number of 16-byte blocks,
    // or decrypts to bytes that are not UTF-8 text (which is what a stored
    // value written with other settings gives).
    std::string Decrypt(std::string_view cipherText) const;

private:
    std::array<std::uint8_t, 16> _key{};
    std::array<std::uint8_t, 16> _iv{};
};
