#include "engine/io/StringCipher.h"

#include <gtest/gtest.h>

#include <string>

// Settings made up for these tests only.
namespace {

constexpr const char* PASS_PHRASE = "TestPassPhrase-0001!";
constexpr const char* SALT = "salt-for-tests16";
constexpr const char* IV = "iv-for-tests-016";

StringCipher MakeCipher()
{
    return StringCipher(PASS_PHRASE, SALT, IV);
}

// Expected stored forms, computed with the openssl command line, independently of
// this code:
//
//   python3 -c "import hashlib; print(hashlib.pbkdf2_hmac('sha1', b'TestPassPhrase-0001!',
//               b'salt-for-tests16', 1000, 16).hex())"
//   openssl kdf -keylen 16 -kdfopt digest:SHA1 -kdfopt 'pass:TestPassPhrase-0001!'
//               -kdfopt salt:salt-for-tests16 -kdfopt iter:1000 PBKDF2   (one line)
//     -> both give the key bf383713ffe616ffceb707b78da02ccc
//   printf '%s' iv-for-tests-016 | xxd -p   -> 69762d666f722d74657374732d303136
//   <text, zero-filled to a multiple of 16 bytes> | openssl enc -aes-128-cbc
//       -K bf383713ffe616ffceb707b78da02ccc -iv 69762d666f722d74657374732d303136 -nopad -base64 -A
//     (one line; the zero fill done with python3 or printf '...\0\0')
struct Vector {
    const char* plain;
    const char* stored;
};
const Vector VECTORS[] = {
    {"secret", "kL2zPyZjl0+p2seWFeCtNw=="},                              // 6 bytes, one filled block
    {"0123456789abcdef", "o6n3T8ojFsPkHWuFdQ1dVQ=="},                    // exactly one block, no fill
    {"0123456789abcdefg", "o6n3T8ojFsPkHWuFdQ1dVW/1Tvi+vWppaEroJmu4hTw="}, // one byte into a second block
    {"Contrase\xC3\xB1" "a\xE2\x82\xAC\xC3\xBC", "QXixUq+L/+ZfecX6qK7gFw=="}, // 12 characters, 16 UTF-8 bytes
    {"\xC3\xB1", "uxi+5z89/oMDj9+LivhJZg=="},                             // one two-byte character
};

} // namespace

TEST(StringCipher, MatchesVectorsComputedWithOpenssl)
{
    StringCipher cipher = MakeCipher();
    for (const auto& v : VECTORS) {
        EXPECT_EQ(cipher.Encrypt(v.plain), v.stored) << v.plain;
        EXPECT_EQ(cipher.Decrypt(v.stored), v.plain) << v.stored;
    }
}

TEST(StringCipher, SaltAndVectorChangeTheStoredForm)
{
    // openssl kdf with salt "other-salt-16chr" gives key 29976be257554b311e5976ca5ef6611e;
    // "secret" zero-filled under that key and the test vector:
    EXPECT_EQ(StringCipher(PASS_PHRASE, "other-salt-16chr", IV).Encrypt("secret"), "a6+EfUu1VaIqOoKGnSjG2g==");
    // "secret" under the first key with the vector "another-iv-16chr":
    EXPECT_EQ(StringCipher(PASS_PHRASE, SALT, "another-iv-16chr").Encrypt("secret"), "4G9bAOjnerD6alvaUd9RCA==");
}

TEST(StringCipher, RoundTripsAndIsDeterministic)
{
    StringCipher cipher = MakeCipher();
    const std::string texts[] = {
        "",
        "0123456789abcdef",
        "p\xC3\xA4ss w\xC3\xB6rd \xE2\x82\xAC \xF0\x9F\x94\x91 with a tail that spans three blocks",
    };
    for (const auto& text : texts) {
        std::string stored = cipher.Encrypt(text);
        EXPECT_EQ(stored, MakeCipher().Encrypt(text));
        EXPECT_EQ(cipher.Decrypt(stored), text);
    }
    EXPECT_EQ(cipher.Encrypt(""), "");
    EXPECT_EQ(cipher.Decrypt(""), "");
}

TEST(StringCipher, DecryptStripsTrailingZeroBytes)
{
    StringCipher cipher = MakeCipher();
    std::string withNul("abc\0\0", 5);
    EXPECT_EQ(cipher.Encrypt(withNul), cipher.Encrypt("abc"));
    EXPECT_EQ(cipher.Decrypt(cipher.Encrypt(withNul)), "abc");
    // A zero byte inside the text is kept.
    std::string inner("a\0b", 3);
    EXPECT_EQ(cipher.Decrypt(cipher.Encrypt(inner)), inner);
}

TEST(StringCipher, RejectsWhatDoesNotDecrypt)
{
    StringCipher cipher = MakeCipher();
    const char* bad[] = {
        "not base64!",
        "kL2zPyZjl0+p2seWFeCtNw",      // padding missing
        "kL2zPyZjl0+p2seWFeCt",        // 15 bytes
        "kL2zPyZjl0+p2seWFeCtNwAA",    // 18 bytes
        "c2VjcmV0",                    // "secret" in plain Base64, 6 bytes
    };
    for (const char* text : bad)
        EXPECT_THROW(cipher.Decrypt(text), StringCipherError) << text;

    // A value stored with other settings decrypts to bytes that are not text.
    StringCipher other(PASS_PHRASE, "other-salt-16chr", IV);
    EXPECT_THROW(other.Decrypt("kL2zPyZjl0+p2seWFeCtNw=="), StringCipherError);
}

TEST(StringCipher, RequiresA16ByteVector)
{
    const char* bad[] = {"", "short", "iv-for-tests-0167", "iv-for-tests-01\xC3\xA9"};
    for (const char* iv : bad)
        EXPECT_THROW(StringCipher(PASS_PHRASE, SALT, iv), StringCipherError) << iv;
}

TEST(StringCipher, ErrorsDoNotRevealSettings)
{
    try {
        StringCipher("a-secret-pass-phrase", SALT, "iv-too-long-for-aes");
        FAIL() << "no error";
    } catch (const StringCipherError& e) {
        std::string message = e.what();
        EXPECT_EQ(message.find("a-secret-pass-phrase"), std::string::npos);
        EXPECT_EQ(message.find("iv-too-long"), std::string::npos);
        EXPECT_EQ(message.find(SALT), std::string::npos);
    }
}
