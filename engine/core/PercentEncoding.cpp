/*
 * Turns bytes into percent escapes and back, keeping nothing between calls. Encode copies or
 * escapes one byte at a time; Decode reverses it through HexDigit and gives up at the first
 * malformed escape.
 */
#include "engine/core/PercentEncoding.h"

namespace {

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
           || c == '_' || c == '~';
}

} // namespace

std::string PercentEncoding::Encode(std::string_view text, std::string_view keep)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Taking each byte as unsigned keeps values from 0x80 up positive, so c >> 4 stays within the
    // 16 digits.
    for (unsigned char c : text) {
        if (IsUnreserved(c) || (c != '%' && keep.find(static_cast<char>(c)) != std::string_view::npos)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(HEX[c >> 4]);
            out.push_back(HEX[c & 0x0f]);
        }
    }
    return out;
}

std::optional<std::string> PercentEncoding::Decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // An escape needs three bytes: "%2" has two left and is refused before text[i + 2] is
        // read.
        if (text.size() - i < 3)
            return std::nullopt;
        int high = HexDigit(text[i + 1]);
        int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

int PercentEncoding::HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
