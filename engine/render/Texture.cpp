/*
 * Holds RGBA pixels, four bytes each, and converts them from picture files and to PNG through stb,
 * whose implementation is compiled here. Sizes are checked before memory is allocated from them.
 * Loading checks the header first, decodes into a buffer owned by stb, and replaces the texture's
 * own members last, so a picture that fails to load leaves the old contents intact. Failures
 * detected here are thrown as TextureError.
 */
#include "engine/render/Texture.h"

#include <string>
#include <utility>

// Only the formats a user is likely to have as a floor plan; the rarer stb
// decoders (PSD, HDR, PIC, PNM) stay out of reach of outside bytes.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
// A backstop only: it sits above MAX_SIDE so that an oversized picture still
// gets its header read and the clear size message below.
#define STBI_MAX_DIMENSIONS 65536
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include "stb_image.h"
#include "stb_image_write.h"
#pragma GCC diagnostic pop

static_assert(Texture::MAX_SIDE < STBI_MAX_DIMENSIONS);

namespace {

void CheckSides(int width, int height)
{
    // Zero is allowed and gives an empty texture. Negative sides must be refused here, before the
    // callers convert them to std::size_t, where they would become huge.
    if (width < 0 || height < 0 || width > Texture::MAX_SIDE || height > Texture::MAX_SIDE)
        throw TextureError("a texture of " + std::to_string(width) + " x " + std::to_string(height)
                           + " pixels is outside 0 .. " + std::to_string(Texture::MAX_SIDE) + " per side");
}

// Frees the decoder's buffer on every way out of the scope, exceptions included. It must not be
// copied, since both copies would free the same pointer.
struct StbPixels {
    stbi_uc* data;
    ~StbPixels() { stbi_image_free(data); }
};

// The PNG writer's callback: context is the output vector, and appending keeps the pieces in order
// however many calls deliver them.
void AppendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

std::string Reason()
{
    const char* reason = stbi_failure_reason();
    return reason ? reason : "unknown";
}

} // namespace

Texture::Texture(int width, int height)
{
    CheckSides(width, height);
    _width = width;
    _height = height;
    // All bytes are 0, which is transparent black.
    _pixels.assign(std::size_t(width) * std::size_t(height) * 4, 0);
}

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
{
    CheckSides(width, height);
    // For example, 2 x 3 pixels need 24 bytes.
    std::size_t expected = std::size_t(width) * std::size_t(height) * 4;
    if (rgba.size() != expected)
        throw TextureError("a " + std::to_string(width) + " x " + std::to_string(height) + " texture needs "
                           + std::to_string(expected) + " bytes of RGBA, not " + std::to_string(rgba.size()));
    _width = width;
    _height = height;
    _pixels = std::move(rgba);
}

void Texture::CheckImageHeader(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        throw TextureError("cannot decode a picture: no bytes");
    // The length is passed to stb as an int, so the limit is tested before the cast below.
    if (bytes.size() > MAX_INPUT_BYTES)
        throw TextureError("cannot decode a picture of " + std::to_string(bytes.size()) + " bytes: more than "
                           + std::to_string(MAX_INPUT_BYTES));
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels) != 1)
        throw TextureError("cannot decode a picture: not a PNG, JPEG, BMP, GIF or TGA header (" + Reason() + ")");
    // Unlike the constructors, a picture with a zero side is refused. Only the header has been
    // read at this point, so an oversized picture costs no pixel memory.
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE)
        throw TextureError("cannot decode a picture of " + std::to_string(width) + " x " + std::to_string(height)
                           + " pixels: more than " + std::to_string(MAX_SIDE) + " per side");
}

void Texture::LoadImage(std::span<const std::uint8_t> bytes)
{
    CheckImageHeader(bytes);
    int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // CheckImageHeader keeps its results to itself, so the size is read again to compare with what
    // the decoder returns.
    stbi_info_from_memory(bytes.data(), length, &width, &height, &channels);

    int decodedWidth = 0;
    int decodedHeight = 0;
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count
    // and is not used afterwards.
    StbPixels decoded{stbi_load_from_memory(bytes.data(), length, &decodedWidth, &decodedHeight, &channels, 4)};
    if (!decoded.data)
        throw TextureError("cannot decode a picture: " + Reason());
    // The copy below takes its length from the header's size, so a different decoded size would
    // make it read the wrong number of bytes.
    if (decodedWidth != width || decodedHeight != height)
        throw TextureError("cannot decode a picture: its size changed while decoding");

    std::size_t size = std::size_t(width) * std::size_t(height) * 4;
    // This allocation can still throw, so it comes before the members change.
    std::vector<std::uint8_t> pixels(decoded.data, decoded.data + size);
    _width = width;
    _height = height;
    _pixels = std::move(pixels);
}

std::vector<std::uint8_t> Texture::EncodePNG() const
{
    if (_width == 0 || _height == 0)
        throw TextureError("an empty texture has no PNG form");
    std::vector<std::uint8_t> png;
    // The last argument is the row stride in bytes; rows are packed without padding. The writer
    // returns 0 on failure.
    if (stbi_write_png_to_func(AppendBytes, &png, _width, _height, 4, _pixels.data(), _width * 4) == 0)
        throw TextureError("PNG encoding failed");
    return png;
}
