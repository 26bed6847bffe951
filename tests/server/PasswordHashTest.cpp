/*
 * Checks password hashing from three sides: a hash made here verifies only with its own password,
 * a hash computed elsewhere is accepted, and damaged stored texts are turned down without an
 * exception.
 */
#include "server/PasswordHash.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(PasswordHash, VerifiesOnlyTheSamePassword)
{
    // 1000 is the lowest iteration count that Make accepts, as the last test shows with 999, and
    // it keeps the tests quick.
    std::string stored = PasswordHash::Make("correct horse", 1000);
    EXPECT_TRUE(PasswordHash::Verify("correct horse", stored));
    for (const char* wrong : {"", "correct hors", "correct horse ", "Correct horse", "correct\0horse"})
        EXPECT_FALSE(PasswordHash::Verify(wrong, stored)) << wrong;
    EXPECT_NE(PasswordHash::Make("correct horse", 1000), stored); // a new salt each time
}

TEST(PasswordHash, MatchesAnIndependentPbkdf2Computation)
{
    // python3 -c "import hashlib; print(hashlib.pbkdf2_hmac('sha256', b'password',
    //             bytes.fromhex('73616c7473616c7473616c7473616c74'), 1000).hex())"
    const char* stored = "pbkdf2-sha256$1000$73616c7473616c7473616c7473616c74$"
                         "f275fb870144cc807c68f6a325360af3078741ce4d833d2915500abd2bb88d00";
    // A mistake made alike in Make and Verify would cancel out in a round trip; a fixed outside
    // result exposes it.
    EXPECT_TRUE(PasswordHash::Verify("password", stored));
    EXPECT_FALSE(PasswordHash::Verify("passwore", stored));
}

TEST(PasswordHash, RefusesStoredTextsOfAnotherForm)
{
    std::string good = PasswordHash::Make("pw", 1000);
    // The scheme name fills positions 0 to 12 and its '$' is at 13, so a search from 15 finds the
    // '$' behind the count. The tail is thus "$salt$hash", ready to follow a bad count.
    std::string tail = good.substr(good.find('$', 15));
    const std::string malformed[] = {
        "",
        "pw",
        "pbkdf2-sha256",
        "pbkdf2-sha1" + good.substr(13),
        "pbkdf2-sha256$abc" + tail,
        "pbkdf2-sha256$0" + tail,
        "pbkdf2-sha256$-5" + tail,
        "pbkdf2-sha256$999999999999" + tail,
        good + "$",
        good.substr(0, good.size() - 2),
        good.substr(0, good.size() - 1) + "g",
    };
    for (const auto& s : malformed)
        EXPECT_FALSE(PasswordHash::Verify("pw", s)) << s;
    EXPECT_THROW(PasswordHash::Make("pw", 999), std::invalid_argument);
}
