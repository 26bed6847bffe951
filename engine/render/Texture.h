#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

// A picture that cannot be decoded or encoded, or pixel data of the wrong size.
class TextureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How a texture is sampled outside [0, 1]: tiled, or its edge pixels stretched.
enum class TextureWrapMode { REPEAT, CLAMP };

// An RGBA picture, 8 bits per channel, no mipmaps. Pixels are stored row by
// row from the top row down, four bytes (R, G, B, A) per pixel, with no
// padding between rows.
class Texture {
public:
    static constexpr int MAX_SIDE = 8192;
    // Larger input is refused before anything is decoded.
    static constexpr std::size_t MAX_INPUT_BYTES = std::size_t(64) * 1024 * 1024;

    // An empty texture of 0 x 0 pixels.
    Texture() = default;
    // A width x height texture of transparent black. Throws TextureError
    // unless both sides are in [0, MAX_SIDE].
    Texture(int width, int height);
    // A texture holding the given RGBA pixels; throws TextureError when the
    // sides are out of range or rgba is not width * height * 4 bytes.
    Texture(int width, int height, std::vector<std::uint8_t> rgba);

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }

    // Read when the picture is drawn; tiled unless told otherwise.
    TextureWrapMode wrapMode = TextureWrapMode::REPEAT;

    // Decodes a PNG, JPEG, BMP, GIF (first frame) or TGA picture from bytes;
    // the texture takes the picture's own size, whatever it was before. Pictures
    // without alpha become opaque, grey ones grey RGB, 16-bit channels 8-bit.
    // The size is read from the header first: more than MAX_INPUT_BYTES of
    // input, or a side above MAX_SIDE, is refused without decoding.
    // Throws TextureError on any failure and then leaves the texture unchanged.
    void LoadImage(std::span<const std::uint8_t> bytes);
    // The checks LoadImage makes before decoding, alone: the bytes' size and
    // the picture header (format and sides). Throws TextureError as LoadImage
    // does; decodes nothing.
    static void CheckImageHeader(std::span<const std::uint8_t> bytes);

    // The picture as PNG bytes (8-bit RGBA). Throws TextureError for an empty
    // texture, which has no PNG form.
    std::vector<std::uint8_t> EncodePNG() const;

private:
    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _pixels;
};
