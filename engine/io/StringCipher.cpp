/*
 * Encrypts short texts to Base64 and decrypts them again with AES-128-CBC through OpenSSL. The
 * constructor derives the key and copies the vector, and both directions then use these unchanged.
 * Encrypt fills the text with zeros to whole blocks, runs the cipher and encodes the result;
 * Decrypt decodes, checks the length, runs the cipher backwards, strips the zeros and tests for
 * UTF-8. OpenSSL's own padding is switched off, so both methods must hand RunCipher whole blocks.
 */
#include "engine/io/StringCipher.h"

#include "engine/io/Base64.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>
#include <vector>

namespace {

// Lets the context be freed also when one of the checks in RunCipher throws.
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// One pass of AES-128-CBC without padding over whole blocks.
std::vector<std::uint8_t> RunCipher(bool encrypt, const std::uint8_t* key, const std::uint8_t* iv,
                                    const std::vector<std::uint8_t>& input)
{
    if (input.empty())
        return {};
    // OpenSSL takes the length as an int, so the size is bounded well below 2^31 before the cast.
    if (input.size() > 1u << 30)
        throw StringCipherError("the text is too long to encrypt");
    // OpenSSL asks for room of up to one block beyond the input; the buffer is cut to the bytes
    // really written afterwards.
    std::vector<std::uint8_t> output(input.size() + StringCipher::BLOCK_BYTES);
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        throw StringCipherError("AES-128-CBC cannot be set up");
    int written = 0;
    int finalWritten = 0;
    // With padding off, the final call adds no bytes and fails if part of a block is left over.
    if (EVP_CipherUpdate(ctx.get(), output.data(), &written, input.data(), static_cast<int>(input.size())) != 1
        || EVP_CipherFinal_ex(ctx.get(), output.data() + written, &finalWritten) != 1)
        throw StringCipherError(encrypt ? "AES-128-CBC encryption failed" : "AES-128-CBC decryption failed");
    output.resize(static_cast<std::size_t>(written + finalWritten));
    return output;
}

// Takes the payload bits of the lead byte, then six bits from each following byte: C3 A9 gives 3,
// then 3 * 64 + 41 = 233, which is U+00E9. Empty input passes.
bool IsUtf8(const std::vector<std::uint8_t>& bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::uint8_t b = bytes[i];
        std::size_t extra;
        std::uint32_t cp;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        // The last byte needed is at i + extra, so a sequence cut off by the end is refused before
        // anything past the end is read.
        if (i + extra >= bytes.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (bytes[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
        static constexpr std::uint32_t MIN_FOR_LENGTH[] = {0, 0x80, 0x800, 0x10000};
        // C0 80 would give 0, below the 0x80 that a two-byte form must reach, so it is refused.
        if (cp < MIN_FOR_LENGTH[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

} // namespace

StringCipher::StringCipher(std::string_view passPhrase, std::string_view salt, std::string_view initialisationVector)
{
    if (initialisationVector.size() != _iv.size())
        throw StringCipherError("the initialisation vector must be 16 bytes, it is "
                                + std::to_string(initialisationVector.size()));
    for (std::size_t i = 0; i < _iv.size(); ++i)
        _iv[i] = static_cast<std::uint8_t>(initialisationVector[i]);
    if (PKCS5_PBKDF2_HMAC(passPhrase.data(), static_cast<int>(passPhrase.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          ITERATIONS, EVP_sha1(), static_cast<int>(_key.size()), _key.data())
        != 1)
        throw StringCipherError("the encryption key cannot be derived");
}

StringCipher::~StringCipher()
{
    // A plain memset on memory about to go away may be optimised out; OPENSSL_cleanse is not.
    OPENSSL_cleanse(_key.data(), _key.size());
}

std::string StringCipher::Encrypt(std::string_view plainText) const
{
    std::vector<std::uint8_t> block(plainText.begin(), plainText.end());
    // Rounds up to whole blocks: 20 bytes give 35 / 16 = 2 blocks, so 32 bytes; 16 bytes give 31 /
    // 16 = 1 block and stay 16.
    block.resize((block.size() + BLOCK_BYTES - 1) / BLOCK_BYTES * BLOCK_BYTES, 0);
    std::vector<std::uint8_t> cipher = RunCipher(true, _key.data(), _iv.data(), block);
    OPENSSL_cleanse(block.data(), block.size());
    return Base64::Encode(cipher);
}

std::string StringCipher::Decrypt(std::string_view cipherText) const
{
    std::vector<std::uint8_t> cipher;
    try {
        cipher = Base64::Decode(cipherText);
    } catch (const Base64Error& e) {
        throw StringCipherError(std::string("the encrypted text is not Base64: ") + e.what());
    }
    if (cipher.size() % BLOCK_BYTES != 0)
        throw StringCipherError("the encrypted text is " + std::to_string(cipher.size())
                                + " bytes, not a whole number of 16-byte blocks");
    std::vector<std::uint8_t> plain = RunCipher(false, _key.data(), _iv.data(), cipher);
    while (!plain.empty() && plain.back() == 0)
        plain.pop_back();
    // With padding off, OpenSSL reports no error for a different key, so this test is what can
    // reveal wrong settings.
    if (!IsUtf8(plain)) {
        OPENSSL_cleanse(plain.data(), plain.size());
        throw StringCipherError("the encrypted text does not decrypt to text with these settings");
    }
    std::string text(plain.begin(), plain.end());
    OPENSSL_cleanse(plain.data(), plain.size());
    return text;
}
