/*
 * Creates salted password hashes as self-describing text and checks passwords against them.
 * Creation draws a random salt, derives the hash and joins scheme, iteration count, salt and hash
 * with '$'. Verification splits that text, validates each piece and repeats the derivation with
 * the stored salt and count, so hashes made with different counts remain verifiable.
 */
#include "server/PasswordHash.h"

#include "server/ServerCrypto.h"

#include <openssl/evp.h>

#include <charconv>
#include <stdexcept>
#include <vector>

namespace {

constexpr std::string_view PREFIX = "pbkdf2-sha256";
constexpr int SALT_BYTES = 16;
constexpr int HASH_BYTES = 32;
// Stored hashes above this are refused rather than run (a damaged row must not
// make one login take minutes).
constexpr long MAXIMUM_ITERATIONS = 100000000;

// Returns the hash as hex, 64 digits for 32 bytes, the form in which it is stored and compared.
// Throws when OpenSSL reports failure, so verification can throw as well as return false.
std::string Derive(std::string_view password, const std::vector<unsigned char>& salt, int iterations)
{
    unsigned char out[HASH_BYTES];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
            static_cast<int>(salt.size()), iterations, EVP_sha256(), HASH_BYTES, out) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return ServerCrypto::ToHex(out, HASH_BYTES);
}

// Decodes two digits per byte, "1f" to 31; on false, out may hold the bytes decoded so far.
bool FromHex(std::string_view hex, std::vector<unsigned char>& out)
{
    if (hex.size() % 2 != 0)
        return false;
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        // The end check catches a pair such as "4g", where parsing succeeds but stops after the
        // first digit.
        if (ec != std::errc() || end != hex.data() + i + 2)
            return false;
        out.push_back(static_cast<unsigned char>(value));
    }
    return true;
}

} // namespace

std::string PasswordHash::Make(std::string_view password, int iterations)
{
    if (iterations < MINIMUM_ITERATIONS)
        throw std::invalid_argument("password hash iterations below the minimum");
    std::string saltHex = ServerCrypto::RandomHex(SALT_BYTES);
    std::vector<unsigned char> salt;
    // The derivation uses the salt's bytes, not its hex text; verification decodes it the same
    // way, and both must agree.
    FromHex(saltHex, salt);
    return std::string(PREFIX) + "$" + std::to_string(iterations) + "$" + saltHex + "$" + Derive(password, salt, iterations);
}

bool PasswordHash::Verify(std::string_view password, std::string_view stored)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t sep = stored.find('$', start);
        // Empty pieces are kept, so a trailing '$' yields a fifth piece and the text is refused.
        pieces.push_back(stored.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start));
        if (sep == std::string_view::npos)
            break;
        start = sep + 1;
    }
    if (pieces.size() != 4 || pieces[0] != PREFIX)
        return false;
    long iterations = 0;
    auto [end, ec] = std::from_chars(pieces[1].data(), pieces[1].data() + pieces[1].size(), iterations);
    // The whole piece must be a number, so "1000x" fails. The upper bound also keeps the value
    // within int for the cast below. Counts under the minimum for new hashes are still accepted
    // here.
    if (ec != std::errc() || end != pieces[1].data() + pieces[1].size() || iterations < 1 || iterations > MAXIMUM_ITERATIONS)
        return false;
    std::vector<unsigned char> salt;
    if (!FromHex(pieces[2], salt) || salt.empty() || pieces[3].size() != HASH_BYTES * 2)
        return false;
    return ServerCrypto::EqualConstantTime(Derive(password, salt, static_cast<int>(iterations)), pieces[3]);
}
