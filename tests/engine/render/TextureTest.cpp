/*
 * Feeds encoded pictures to Texture::LoadImage and compares the resulting width, height and RGBA
 * bytes with expected values listed in the tests. The inputs come from fixed byte arrays, from
 * headers assembled here, and from stb's encoders, which deliver their output through AppendBytes.
 * EncodePNG is tested by decoding its own result again. The failure tests first give a texture
 * known contents, then check that a TextureError leaves them as they were. Size limits are taken
 * from Texture's own constants, so these tests follow a change of the caps.
 */
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Small pictures written byte by byte with a Python script (zlib for the PNG
// data), not with the decoder under test. Pixels are listed in each case below.
const std::uint8_t PNG_RGB[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfd, 0xd4, 0x9a,
    0x73, 0x00, 0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xc0,
    0x00, 0xc2, 0x0c, 0xff, 0x81, 0x00, 0x00, 0x1f, 0xee, 0x05, 0xfb, 0x0b, 0xd9, 0x68, 0x8b, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};
const std::uint8_t PNG_GREY_ALPHA[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x04, 0x00, 0x00, 0x00, 0x5e, 0x2b, 0xb7,
    0x01, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x70, 0x68, 0x38, 0xc1,
    0x00, 0x00, 0x04, 0x15, 0x01, 0x89, 0x37, 0xa3, 0x58, 0x6d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
    0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};
const std::uint8_t PNG_RGB16[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x10, 0x02, 0x00, 0x00, 0x00, 0x46, 0x73, 0xfd,
    0x33, 0x00, 0x00, 0x00, 0x16, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x10, 0x32, 0x59, 0x7d,
    0xf6, 0xff, 0x7f, 0x06, 0x06, 0x86, 0x06, 0x06, 0x86, 0xff, 0x00, 0x26, 0xb1, 0x05, 0x3c, 0xb3,
    0xf1, 0xbc, 0x0e, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};
const std::uint8_t BMP_24[] = {
    0x42, 0x4d, 0x46, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00, 0x28, 0x00,
    0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x18, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x13, 0x0b, 0x00, 0x00, 0x13, 0x0b, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x1e, 0x14, 0x0a, 0x00, 0x00, 0x00, 0x00,
    0xff, 0x00, 0xff, 0x00, 0x00, 0x00,
};
const std::uint8_t TGA_32[] = {
    0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00,
    0x20, 0x28, 0x1e, 0x14, 0x0a, 0x28, 0x00, 0x00, 0xff, 0xff,
};
const std::uint8_t GIF_PALETTE[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00, 0xf1, 0x00, 0x00, 0xff, 0x00, 0x00,
    0x00, 0xff, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00,
    0x02, 0x00, 0x00, 0x02, 0x04, 0x04, 0x43, 0x71, 0x05, 0x00, 0x3b,
};

// Takes ints so that the case tables can hold plain numbers and hex alike; each is narrowed to a
// byte here. Values outside 0 to 255 would wrap silently, so keep the lists within that range.
std::vector<std::uint8_t> Rgba(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// Taking the array by reference lets N be deduced, so the length travels with the table. As a
// plain pointer parameter the array would lose its size.
template <std::size_t N>
std::vector<std::uint8_t> Bytes(const std::uint8_t (&array)[N])
{
    return {array, array + N};
}

// PNG signature and an IHDR chunk for an 8-bit RGBA picture of the given size,
// with nothing after it. stb does not check chunk CRCs, so they are left zero.
std::vector<std::uint8_t> PngHeaderOnly(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG stores integers with the most significant byte first, whatever the machine's own order.
    // A width of 2 is shifted by 24, 16, 8 and 0 and comes out as 0, 0, 0, 2.
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(v >> shift));
    // Bit depth 8 and colour type 6 (RGBA), then compression, filter and interlace methods of 0,
    // then the four CRC bytes. With the 16 bytes before the size and the 8 of the size itself, the
    // result is 33 bytes long.
    for (int b : {8, 6, 0, 0, 0, 0, 0, 0, 0})
        out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

// Write callback for stb's encoders. An encoder may hand over one picture in several pieces, so
// this appends and never replaces. The context has to point to a std::vector<std::uint8_t>, since
// the cast can't check it.
void AppendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

// A 16 x 16 picture of four flat quadrants, as JPEG from stb's encoder.
std::vector<std::uint8_t> QuadrantJpeg()
{
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The edges at 8 fall on the borders of JPEG's 8 x 8 blocks, so each block holds one
            // flat colour and loses little in the encoding. Pixel (12, 3) is right but not bottom
            // and gets 240, 40, 60; only the bottom right quadrant gets the blue of 220.
            bool right = x >= 8;
            bool bottom = y >= 8;
            rgb.push_back(right ? 240 : 20);
            rgb.push_back(bottom ? 200 : 40);
            rgb.push_back(right && bottom ? 220 : 60);
        }
    std::vector<std::uint8_t> jpeg;
    EXPECT_NE(stbi_write_jpg_to_func(AppendBytes, &jpeg, 16, 16, 3, rgb.data(), 100), 0);
    return jpeg;
}

// A complete, decodable PNG of the given size from stb's encoder.
std::vector<std::uint8_t> EncodedPng(int width, int height)
{
    // Both sides are widened before the multiplication, so the product is computed in std::size_t
    // and not in int.
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4, 0x80);
    std::vector<std::uint8_t> png;
    // The last argument is the stride: rows lie back to back, four bytes a pixel with no padding.
    EXPECT_NE(stbi_write_png_to_func(AppendBytes, &png, width, height, 4, rgba.data(), width * 4), 0);
    return png;
}

} // namespace

TEST(Texture, DecodesEachFormatIntoRgbaAtThePicturesOwnSize)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int width;
        int height;
        std::vector<std::uint8_t> pixels;
    };
    const Case cases[] = {
        {"PNG RGB", Bytes(PNG_RGB), 2, 2, Rgba({255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255})},
        {"PNG grey and alpha", Bytes(PNG_GREY_ALPHA), 2, 1, Rgba({64, 64, 64, 128, 200, 200, 200, 0})},
        // 16-bit channels keep their high byte.
        {"PNG 16-bit", Bytes(PNG_RGB16), 1, 2, Rgba({0x12, 0xAB, 0xFF, 255, 0x00, 0x80, 0x00, 255})},
        // Stored bottom row first; read top row first.
        {"BMP 24-bit", Bytes(BMP_24), 2, 2, Rgba({255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255})},
        {"TGA 32-bit", Bytes(TGA_32), 2, 1, Rgba({10, 20, 30, 40, 255, 0, 0, 255})},
        {"GIF palette", Bytes(GIF_PALETTE), 2, 2, Rgba({255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255})},
    };
    // Each texture starts at 2048 x 2048, far from the size of its picture, so a load that kept
    // the old size would show at once.
    for (const auto& c : cases) {
        Texture texture(2048, 2048);
        texture.LoadImage(c.bytes);
        EXPECT_EQ(texture.Width(), c.width) << c.name;
        EXPECT_EQ(texture.Height(), c.height) << c.name;
        EXPECT_EQ(texture.Pixels(), c.pixels) << c.name;
    }
}

TEST(Texture, PngRoundTripKeepsEveryPixel)
{
    std::vector<std::uint8_t> pixels;
    // 37 is odd, so the 60 values stay distinct after the wrap to a byte: i = 7 gives 270, stored
    // as 14. A swapped row, pixel or channel therefore can't go unnoticed.
    for (int i = 0; i < 5 * 3 * 4; ++i)
        pixels.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    Texture original(5, 3, pixels);

    std::vector<std::uint8_t> png = original.EncodePNG();
    // The signature takes 8 bytes and the IHDR chunk 25. Fewer than 33 would make the reads below
    // run past the end, hence ASSERT and not EXPECT.
    ASSERT_GE(png.size(), 33u);
    const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    EXPECT_EQ(std::memcmp(png.data(), signature, 8), 0);
    // Offset 24 is 8 bytes of signature, 4 of chunk length, 4 of chunk type and 4 each of width
    // and height. The colour type follows directly.
    EXPECT_EQ(png[24], 8) << "bit depth";
    EXPECT_EQ(png[25], 6) << "colour type RGBA";

    Texture decoded;
    decoded.LoadImage(png);
    EXPECT_EQ(decoded.Width(), 5);
    EXPECT_EQ(decoded.Height(), 3);
    EXPECT_EQ(decoded.Pixels(), pixels);
}

TEST(Texture, DecodesJpeg)
{
    Texture texture(2048, 2048);
    texture.LoadImage(QuadrantJpeg());
    ASSERT_EQ(texture.Width(), 16);
    ASSERT_EQ(texture.Height(), 16);
    // The row length of 16 is written into the index, so the size has to be asserted first. For x
    // = 12, y = 3 and channel 0 it reads byte (3 * 16 + 12) * 4 = 240.
    auto at = [&](int x, int y, int channel) { return int(texture.Pixels()[(y * 16 + x) * 4 + channel]); };
    struct Probe {
        int x, y, r, g, b;
    };
    // Centres of the quadrants; JPEG is lossy, so allow a little.
    for (const Probe& p : {Probe{3, 3, 20, 40, 60}, Probe{12, 3, 240, 40, 60}, Probe{3, 12, 20, 200, 60},
                           Probe{12, 12, 240, 200, 220}}) {
        EXPECT_NEAR(at(p.x, p.y, 0), p.r, 12) << p.x << "," << p.y;
        EXPECT_NEAR(at(p.x, p.y, 1), p.g, 12) << p.x << "," << p.y;
        EXPECT_NEAR(at(p.x, p.y, 2), p.b, 12) << p.x << "," << p.y;
        // JPEG carries no alpha, so the decoder fills it in and no tolerance is needed here.
        EXPECT_EQ(at(p.x, p.y, 3), 255);
    }
}

TEST(Texture, BadInputIsRefusedAndChangesNothing)
{
    std::vector<std::uint8_t> png = Bytes(PNG_RGB);
    std::vector<std::uint8_t> jpeg = QuadrantJpeg();
    std::string text = "not a picture at all";

    std::vector<std::uint8_t> tooLarge = PngHeaderOnly(16, 16);
    // A 16 x 16 header is within the side limit; what sets this input apart is its length, one
    // byte over the cap.
    tooLarge.resize(Texture::MAX_INPUT_BYTES + 1, 0);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The cases fail at different depths: no recognisable format, data that stops early, and sizes
    // that must be turned down. In the huge header both sides are the largest signed 32-bit value,
    // so a byte count worked out in 32 bits would overflow.
    const Case cases[] = {
        {"no bytes", {}},
        {"text", {text.begin(), text.end()}},
        {"PNG signature only", std::vector<std::uint8_t>(png.begin(), png.begin() + 8)},
        {"PNG cut inside its data", std::vector<std::uint8_t>(png.begin(), png.begin() + 45)},
        {"PNG header only", PngHeaderOnly(2, 2)},
        {"JPEG cut after its header", std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 3)},
        {"wider than the cap", PngHeaderOnly(Texture::MAX_SIDE + 1, 1)},
        {"taller than the cap", PngHeaderOnly(1, Texture::MAX_SIDE + 1)},
        {"huge header", PngHeaderOnly(0x7fffffff, 0x7fffffff)},
        {"largest allowed header, no data", PngHeaderOnly(Texture::MAX_SIDE, Texture::MAX_SIDE)},
        {"more bytes than the cap", tooLarge},
    };
    for (const auto& c : cases) {
        Texture texture;
        // A good picture goes in first, so a failed load that cleared or half overwrote the
        // texture would show in the checks below.
        texture.LoadImage(png);
        EXPECT_THROW(texture.LoadImage(c.bytes), TextureError) << c.name;
        EXPECT_EQ(texture.Width(), 2) << c.name;
        EXPECT_EQ(texture.Height(), 2) << c.name;
        EXPECT_EQ(texture.Pixels(), Texture(2, 2, Rgba({255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255})).Pixels())
            << c.name;
    }
}

TEST(Texture, RefusesPicturesAboveTheSizeCapWithoutDecoding)
{
    // Whole pictures that would decode, one pixel beyond the cap on one side.
    for (auto [width, height] : {std::pair{Texture::MAX_SIDE + 1, 1}, std::pair{1, Texture::MAX_SIDE + 1}}) {
        Texture texture(1, 1);
        // Written as try and catch because the message is examined too: it has to name the refused
        // size, as in "1 x 5" for a width of 1 and a height of 5. ADD_FAILURE is reached only when
        // nothing was thrown.
        try {
            texture.LoadImage(EncodedPng(width, height));
            ADD_FAILURE() << width << " x " << height << " was decoded";
        } catch (const TextureError& e) {
            EXPECT_NE(std::string(e.what()).find(std::to_string(width) + " x " + std::to_string(height)),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(texture.Width(), 1);
        EXPECT_EQ(texture.Height(), 1);
    }
    // The limit is inclusive: a side of exactly MAX_SIDE still loads.
    Texture atCap;
    atCap.LoadImage(EncodedPng(Texture::MAX_SIDE, 1));
    EXPECT_EQ(atCap.Width(), Texture::MAX_SIDE);
}

TEST(Texture, RefusesBadSizesAndEmptyEncoding)
{
    EXPECT_THROW(Texture(-1, 4), TextureError);
    EXPECT_THROW(Texture(4, Texture::MAX_SIDE + 1), TextureError);
    // A 2 x 2 picture needs 2 * 2 * 4 = 16 bytes, so 15 is one short.
    EXPECT_THROW(Texture(2, 2, std::vector<std::uint8_t>(15)), TextureError);
    EXPECT_THROW(Texture().EncodePNG(), TextureError);
    EXPECT_THROW(Texture(0, 3).EncodePNG(), TextureError);

    // Without pixel data a texture starts as transparent black, here 24 zero bytes.
    Texture blank(3, 2);
    EXPECT_EQ(blank.Pixels(), std::vector<std::uint8_t>(3 * 2 * 4, 0));
}
