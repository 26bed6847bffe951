#include "engine/io/nrbf/NrbfText.h"

#include "engine/io/nrbf/NrbfTypes.h"

#include <cstring>
#include <string>

bool NrbfText::IsValidUtf8(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        // Plain ASCII runs are the common case: check eight bytes at a time.
        if (end - p >= 8) {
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
        if (static_cast<std::size_t>(end - p) <= need)
            return false;
        for (std::size_t i = 1; i <= need; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (need == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)))
            return false;
        if (need == 3 && (cp < 0x10000 || cp > 0x10FFFF))
            return false;
        p += need + 1;
    }
    return true;
}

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

std::size_t NrbfText::PrefixSize(std::uint32_t length)
{
    std::size_t n = 1;
    while (length >= 0x80) {
        length >>= 7;
        ++n;
    }
    return n;
}

void NrbfText::AppendPrefixed(std::vector<std::uint8_t>& out, std::string_view text, const char* what)
{
    if (text.size() > MAX_LENGTH)
        throw NrbfError(std::string(what) + " of " + std::to_string(text.size()) + " bytes is too long for MS-NRBF");
    if (!IsValidUtf8(text))
        throw NrbfError(std::string(what) + " is not valid UTF-8");
    std::uint8_t prefix[MAX_PREFIX_BYTES];
    std::size_t n = EncodeLength(std::uint32_t(text.size()), prefix);
    out.insert(out.end(), prefix, prefix + n);
    out.insert(out.end(), text.begin(), text.end());
}
