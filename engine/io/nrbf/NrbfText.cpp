/*
 * Checks, encodes and hashes the length-prefixed UTF-8 texts of a stream. Appending a text runs
 * the size check, then the UTF-8 check, and only then builds the prefix in a small local buffer
 * and copies prefix and bytes to the output. The hash functions stand apart from that path: they
 * share one multiply-and-fold step and a seed that is drawn on first use and kept for the life of
 * the process.
 */
#include "engine/io/nrbf/NrbfText.h"

#include "engine/io/nrbf/NrbfTypes.h"

#include <chrono>
#include <cstring>
#include <random>
#include <string>

bool NrbfText::IsValidUtf8(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        // Plain ASCII runs are the common case: check eight bytes at a time.
        if (end - p >= 8) {
            // Loaded with memcpy because p may be unaligned. A set top bit means a non-ASCII byte
            // among the eight; the code below then takes one character before eight bytes are
            // tried again.
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        std::size_t need;
        std::uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            need = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 3;
            cp = c & 0x07;
        } else {
            return false; // continuation byte, overlong two-byte lead, or beyond U+10FFFF
        }
        // The lead byte and `need` more must be left: a three-byte lead with two bytes left gives
        // 2 <= 2 and fails, so p[i] below stays inside the text.
        if (static_cast<std::size_t>(end - p) <= need)
            return false;
        for (std::size_t i = 1; i <= need; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            // E2 82 AC starts with cp 0x02, becomes 0x82 and ends as 0x20AC.
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Only the decoded value shows these: E0 80 80 gives 0, an overlong form, and ED A0 80
        // gives 0xD800, a surrogate.
        if (need == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)))
            return false;
        // F4 90 80 80 passes the lead byte test but decodes to 0x110000.
        if (need == 3 && (cp < 0x10000 || cp > 0x10FFFF))
            return false;
        p += need + 1;
    }
    return true;
}

// 300 (0x12C) becomes AC 02: the cast keeps the low byte 0x2C with its top bit set, then 300 >> 7
// leaves 2. Zero still takes one byte.
std::size_t NrbfText::EncodeLength(std::uint32_t length, std::uint8_t* out)
{
    std::size_t n = 0;
    while (length >= 0x80) {
        out[n++] = static_cast<std::uint8_t>(length | 0x80);
        length >>= 7;
    }
    out[n++] = static_cast<std::uint8_t>(length);
    return n;
}

// Runs the same loop as EncodeLength, so the two must change together: 127 gives 1, 128 gives 2,
// MAX_LENGTH gives 5.
std::size_t NrbfText::PrefixSize(std::uint32_t length)
{
    std::size_t n = 1;
    while (length >= 0x80) {
        length >>= 7;
        ++n;
    }
    return n;
}

namespace {

std::uint64_t Load64(const unsigned char* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

std::uint64_t Load32(const unsigned char* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// 64 x 64 -> 128-bit multiply, halves folded together.
std::uint64_t Mix(std::uint64_t a, std::uint64_t b)
{
    unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(r) ^ static_cast<std::uint64_t>(r >> 64);
}

constexpr std::uint64_t K0 = 0xa0761d6478bd642full;
constexpr std::uint64_t K1 = 0xe7037ed1a0b428dbull;
constexpr std::uint64_t K2 = 0x8ebc6af09c88c6e3ull;

} // namespace

std::uint64_t NrbfText::HashSeed()
{
    // A static local is initialized once even when several threads arrive together, so hashes stay
    // comparable throughout the run.
    static const std::uint64_t seed = [] {
        std::uint64_t s;
        try {
            std::random_device device;
            s = (std::uint64_t(device()) << 32) ^ device();
        } catch (const std::exception&) {
            // No random device: the clock and where this code was loaded still differ per run.
            s = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                reinterpret_cast<std::uintptr_t>(&HashSeed);
        }
        return Mix(s ^ K2, K1);
    }();
    return seed;
}

std::uint64_t NrbfText::Hash(std::int32_t key)
{
    // Going through uint32 keeps a negative key from being sign-extended into the upper half.
    return Mix(std::uint64_t(std::uint32_t(key)) ^ HashSeed(), K1);
}

std::uint64_t NrbfText::Hash(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size();
    std::uint64_t seed = K0 ^ n ^ HashSeed();
    std::uint64_t a;
    std::uint64_t b;
    if (n <= 16) {
        // Overlapping loads cover every byte once the length is mixed in.
        if (n >= 8) {
            a = Load64(p);
            b = Load64(p + n - 8);
        } else if (n >= 4) {
            a = Load32(p);
            b = Load32(p + n - 4);
        } else if (n > 0) {
            // Covers one to three bytes without a loop: for n = 2 the indexes are 0, 1, 1, for n =
            // 3 they are 0, 1, 2.
            a = (std::uint64_t(p[0]) << 16) | (std::uint64_t(p[n / 2]) << 8) | p[n - 1];
            b = 0;
        } else {
            a = b = 0;
        }
    } else {
        std::size_t i = n;
        // Two independent lanes over 32 bytes at a time.
        std::uint64_t lane = seed;
        while (i > 32) {
            seed = Mix(Load64(p) ^ K1, Load64(p + 8) ^ seed);
            lane = Mix(Load64(p + 16) ^ K2, Load64(p + 24) ^ lane);
            p += 32;
            i -= 32;
        }
        seed ^= lane;
        if (i > 16)
            seed = Mix(Load64(p) ^ K1, Load64(p + 8) ^ seed);
        // Here i is 1 to 32, so these loads may reach back over bytes already mixed; that stays
        // inside the text because n > 16.
        a = Load64(p + i - 16);
        b = Load64(p + i - 8);
    }
    return Mix(K1 ^ n, Mix(a ^ K1, b ^ seed));
}

void NrbfText::AppendPrefixed(std::vector<std::uint8_t>& out, std::string_view text, const char* what)
{
    // Both checks come before the first insert, so a rejected text leaves `out` unchanged.
    if (text.size() > MAX_LENGTH)
        throw NrbfError(std::string(what) + " of " + std::to_string(text.size()) + " bytes is too long for MS-NRBF");
    if (!IsValidUtf8(text))
        throw NrbfError(std::string(what) + " is not valid UTF-8");
    std::uint8_t prefix[MAX_PREFIX_BYTES];
    std::size_t n = EncodeLength(std::uint32_t(text.size()), prefix);
    out.insert(out.end(), prefix, prefix + n);
    out.insert(out.end(), text.begin(), text.end());
}
