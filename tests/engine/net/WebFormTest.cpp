/*
 * Checks which file name and content type a binary part gets from its first bytes, and how a
 * form's fields are URL-encoded. The naming test calls a static function and needs no form, while
 * the encoding test fills one form step by step, so its later checks build on the fields added
 * before them.
 */
#include "engine/net/WebForm.h"

#include <gtest/gtest.h>

namespace {

// The cast keeps the low 8 bits, so values must lie in 0 to 255 to arrive unchanged.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

} // namespace

TEST(WebForm, BinaryPartsAreNamedByTheirFirstBytes)
{
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* fileName;
        const char* type;
    };
    const Case cases[] = {
        {Bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0}), "binario_imagen.png", "image/png"},
        {Bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 'I', 'H', 'D', 'R'}), "binario_imagen.png", "image/png"},
        // The signature alone is not longer than 8 bytes.
        {Bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}), "binario_imagen.dat", "application/octet-stream"},
        {Bytes({0x88, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0}), "binario_imagen.dat", "application/octet-stream"},
        {Bytes({0x89, 'P', 'N', 'G', '\n', '\n', 0x1a, '\n', 0}), "binario_imagen.dat", "application/octet-stream"},
        {Bytes({0x00, 0x01, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0x01}), "binario_imagen.dat", "application/octet-stream"},
        {{}, "binario_imagen.dat", "application/octet-stream"},
    };
    for (const auto& c : cases) {
        WebForm::PartNaming naming = WebForm::NameBinaryPart("binario_imagen", c.bytes);
        EXPECT_EQ(naming.fileName, c.fileName);
        EXPECT_EQ(naming.contentType, c.type);
    }
}

TEST(WebForm, UrlEncodesTextFieldsInOrder)
{
    WebForm form;
    form.AddField("email", "ana+test@x.es");
    form.AddField("password", "p&ss=w ord%ñ");
    form.AddField("empty", "");
    EXPECT_FALSE(form.HasBinaryData());
    // A space becomes %20 rather than +, and ñ is escaped as its two UTF-8 bytes. The empty field
    // keeps its name and equals sign.
    EXPECT_EQ(form.UrlEncoded(), "email=ana%2Btest%40x.es&password=p%26ss%3Dw%20ord%25%C3%B1&empty=");
    form.AddBinaryData("blob", {1, 2, 3});
    EXPECT_TRUE(form.HasBinaryData());
    // Binary parts share the list with text fields, so blob lands at index 3.
    ASSERT_EQ(form.fields().size(), 4u);
    EXPECT_EQ(form.fields()[3].name, "blob");
}
