/*
 * Keeps one GL texture per source picture, keyed by its address, and uploads again when a cheap
 * fingerprint of the picture changes. Get makes the entry or checks it once per frame, stamps it
 * as used and returns the name; null and empty pictures share a white texture made on first need.
 * BeginFrame sets the frame number that both this check and the ageing in Collect depend on.
 */
#include "engine/platform/sdl/GlTextureCache.h"

#include "engine/render/Texture.h"

namespace {

std::uint64_t Fingerprint(const Texture& t)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&](std::uint64_t v) { h = (h ^ v) * 0x100000001b3ull; };
    mix(static_cast<std::uint64_t>(t.Width()));
    mix(static_cast<std::uint64_t>(t.Height()));
    // The address of the pixels shows that the storage was replaced, even where the sampled pixels
    // happen to match.
    mix(reinterpret_cast<std::uintptr_t>(t.Pixels().data()));
    // A spread-out sample of the pixels; whole pictures are too big to hash each frame.
    const auto& px = t.Pixels();
    std::size_t pixels = px.size() / 4;
    if (pixels) {
        // Takes at most 61 samples: 256 x 256 is 65536 pixels, giving a step of 1075 and 61
        // samples. The added 1 keeps the step above zero for small pictures.
        std::size_t step = pixels / 61 + 1;
        for (std::size_t i = 0; i < pixels; i += step)
            mix(static_cast<std::uint64_t>(px[i * 4]) | static_cast<std::uint64_t>(px[i * 4 + 1]) << 8 |
                static_cast<std::uint64_t>(px[i * 4 + 2]) << 16 | static_cast<std::uint64_t>(px[i * 4 + 3]) << 24);
    }
    return h;
}

bool EveryPixelOpaque(const Texture& t)
{
    const auto& px = t.Pixels();
    // Alpha is the fourth byte of each pixel. This scan reads the whole picture until it meets a
    // lower alpha, so Get runs it just for new or changed pictures.
    for (std::size_t i = 3; i < px.size(); i += 4)
        if (px[i] != 255)
            return false;
    return true;
}

// Leaves the texture bound on the active unit, so a Get that uploads changes the caller's binding.
void Upload(GLuint name, const Texture& t)
{
    gl.BindTexture(GL_TEXTURE_2D, name);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.Width(), t.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t.Pixels().data());
    // The smaller levels are derived from level 0, so this has to follow the upload above.
    gl.GenerateMipmap(GL_TEXTURE_2D);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = t.wrapMode == TextureWrapMode::CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

} // namespace

GlTextureCache::~GlTextureCache() { Clear(); }

void GlTextureCache::Clear()
{
    if (gl.DeleteTextures) {
        for (auto& [_, e] : _entries)
            gl.DeleteTextures(1, &e.name);
        if (_white)
            gl.DeleteTextures(1, &_white);
    }
    _entries.clear();
    // A zero name makes white() create the texture again after a Clear.
    _white = 0;
}

GLuint GlTextureCache::white()
{
    if (!_white) {
        gl.GenTextures(1, &_white);
        Texture t(1, 1, {255, 255, 255, 255});
        Upload(_white, t);
    }
    return _white;
}

GLuint GlTextureCache::Get(const std::shared_ptr<const Texture>& texture, bool* opaque)
{
    if (!texture || texture->Width() == 0 || texture->Height() == 0) {
        if (opaque)
            *opaque = true;
        return white();
    }
    auto it = _entries.find(texture.get());
    // A new picture at a freed address must not inherit the old one's texture; an expired pointer
    // locks to null and differs too.
    if (it != _entries.end() && it->second.texture.lock() != texture) {
        gl.DeleteTextures(1, &it->second.name);
        _entries.erase(it);
        it = _entries.end();
    }
    if (it == _entries.end()) {
        Entry e;
        e.texture = texture;
        gl.GenTextures(1, &e.name);
        e.fingerprint = Fingerprint(*texture);
        // The entry is complete as of this frame, so further requests in the same frame skip the
        // fingerprint.
        e.checkedFrame = _frame;
        e.opaque = EveryPixelOpaque(*texture);
        Upload(e.name, *texture);
        it = _entries.emplace(texture.get(), e).first;
    } else if (it->second.checkedFrame != _frame) {
        // Marked before the comparison, so an unchanged picture is also sampled just once per
        // frame.
        it->second.checkedFrame = _frame;
        std::uint64_t f = Fingerprint(*texture);
        if (f != it->second.fingerprint) {
            it->second.fingerprint = f;
            it->second.opaque = EveryPixelOpaque(*texture);
            Upload(it->second.name, *texture);
        }
    }
    it->second.usedFrame = _frame;
    if (opaque)
        *opaque = it->second.opaque;
    return it->second.name;
}

void GlTextureCache::Collect(std::uint64_t frames)
{
    for (auto it = _entries.begin(); it != _entries.end();) {
        // The subtraction gives the frames since the last use; exactly `frames` of them still
        // keeps the texture.
        if (it->second.texture.expired() || _frame - it->second.usedFrame > frames) {
            gl.DeleteTextures(1, &it->second.name);
            it = _entries.erase(it);
        } else
            ++it;
    }
}
