#pragma once

#include <string>
#include <string_view>

// Salted slow password hashes: PBKDF2-HMAC-SHA256 with a random 16-byte salt.
// Stored form: "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>", so that the
// iteration count can rise later without breaking stored hashes.
class PasswordHash {
public:
    static constexpr int DEFAULT_ITERATIONS = 600000;
    // The lowest count accepted for new hashes (tests use it to stay fast).
    static constexpr int MINIMUM_ITERATIONS = 1000;

    // Throws std::invalid_argument for an iteration count below the minimum.
    static std::string Make(std::string_view password, int iterations = DEFAULT_ITERATIONS);
    // False for a wrong password and for a stored text that is not a hash of this form.
    static bool Verify(std::string_view password, std::string_view stored);
};
