#include "engine/io/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Bytes(std::string_view s)
{
    return {s.begin(), s.end()};
}

// RFC 4648, section 10.
struct Vector {
    const char* plain;
    const char* encoded;
};
const Vector RFC_VECTORS[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

} // namespace

TEST(Base64, EncodesAndDecodesTheStandardVectors)
{
    for (const auto& v : RFC_VECTORS) {
        EXPECT_EQ(Base64::Encode(std::string_view(v.plain)), v.encoded) << v.plain;
        EXPECT_EQ(Base64::Decode(v.encoded), Bytes(v.plain)) << v.encoded;
    }
}

TEST(Base64, RoundTripsEveryByteValue)
{
    std::vector<std::uint8_t> all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<std::uint8_t>(i));
    std::string text = Base64::Encode(all);
    EXPECT_EQ(text.substr(0, 8), "AAECAwQF");
    EXPECT_NE(text.find('+'), std::string::npos);
    EXPECT_NE(text.find('/'), std::string::npos);
    EXPECT_EQ(Base64::Decode(text), all);
}

TEST(Base64, RejectsEverythingButStrictBase64)
{
    const char* bad[] = {
        "Zg",        // no padding
        "Zg=",       // length not a multiple of 4
        "Zm9v\n",    // line break
        " Zm9v",     // white space
        "Zm9v Yg==", // white space inside
        "Zm-v",      // URL-safe alphabet
        "Zm_v",
        "Zg==Zm9v",  // padding in the middle
        "Z===",      // too much padding
        "====",
        "=Zm9",
        "Zh==",      // non-zero bits before the padding ("f" is "Zg==")
        "Zm9=",      // non-zero bits before the padding ("fo" is "Zm8=")
        "Zm\xC3\xA9", // non-ASCII
    };
    for (const char* text : bad)
        EXPECT_THROW(Base64::Decode(text), Base64Error) << text;
}
