#pragma once

#include "engine/platform/sdl/GlApi.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class Texture;

// GPU copies of the textures materials and sprites use, with mipmaps and
// repeat wrapping. Rows go up as stored (top row first), so shaders sample
// at v' = 1 - v. Textures carry no change counter: a copy is made again when
// the size, the pixel storage or a sample of the pixels changed.
class GlTextureCache {
public:
    GlTextureCache() = default;
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    void BeginFrame(std::uint64_t frame) { _frame = frame; }
    // The texture name of the picture; the white texture for null or empty
    // ones. `opaque`, when given, tells whether every pixel's alpha is full.
    GLuint Get(const std::shared_ptr<const Texture>& texture, bool* opaque = nullptr);
    GLuint white();
    void Collect(std::uint64_t frames = 120);
    void Clear();

private:
    struct Entry {
        std::weak_ptr<const Texture> texture;
        GLuint name = 0;
        std::uint64_t fingerprint = 0;
        bool opaque = false;
        std::uint64_t checkedFrame = ~std::uint64_t(0);
        std::uint64_t usedFrame = 0;
    };
    std::unordered_map<const Texture*, Entry> _entries;
    GLuint _white = 0;
    std::uint64_t _frame = 0;
};
