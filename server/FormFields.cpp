/*
 * Turns a URL-encoded request body into a map of decoded names and values, and checks text for
 * well-formed UTF-8. The body is cut at '&' and '=' first and each piece is decoded afterwards, so
 * an escaped separator stays part of its name or value. Parsing stores through the same method
 * that callers can use to add a field, which rejects repeated names. The UTF-8 check is separate:
 * parsing does not run it, so decoded values may hold arbitrary bytes until a caller checks them.
 */
#include "server/FormFields.h"

#include "server/ApiError.h"
#include "server/HexDigit.h"

#include <cstdint>

namespace {

std::string Decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both digits must lie inside the text: "%41" has size 3 and passes at i = 0, while
            // "%4" has size 2 and is refused before text[i + 2] is read.
            if (i + 2 >= text.size())
                throw ApiError(400, "malformed form: incomplete percent escape");
            int hi = HexDigit(text[i + 1]);
            int lo = HexDigit(text[i + 2]);
            if (hi < 0 || lo < 0)
                throw ApiError(400, "malformed form: bad percent escape");
            // For "%2B", hi = 2 and lo = 11 give 43, a literal '+', which is not turned into a
            // space because the loop skips past both digits.
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace

FormFields FormFields::FromUrlEncoded(std::string_view body)
{
    FormFields form;
    std::size_t start = 0;
    // A final pair without '&' ends at body.size(), so start becomes size + 1 and the loop stops.
    // Empty pairs, as in "a=1&&b=2", are skipped.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos)
            end = body.size();
        std::string_view pair = body.substr(start, end - start);
        if (!pair.empty()) {
            std::size_t eq = pair.find('=');
            std::string name = Decode(pair.substr(0, eq));
            // Only the first '=' separates, so "a=b=c" gives "a" the value "b=c"; a pair without
            // '=' becomes a field with an empty value.
            std::string value = eq == std::string_view::npos ? std::string() : Decode(pair.substr(eq + 1));
            form.Add(std::move(name), std::move(value));
        }
        start = end + 1;
    }
    return form;
}

void FormFields::Add(std::string name, std::string value)
{
    // Names are compared after decoding, so "a=1&%61=2" is a repeat too.
    if (_fields.count(name))
        throw ApiError(400, "malformed form: field given more than once");
    _fields.emplace(std::move(name), std::move(value));
}

const std::string* FormFields::Find(const std::string& name) const
{
    auto it = _fields.find(name);
    return it == _fields.end() ? nullptr : &it->second;
}

bool FormFields::IsUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        std::size_t length;
        std::uint32_t code;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused here, which keeps the loop below
        // within bounds.
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values above U+10FFFF are not UTF-8.
        if ((length == 2 && code < 0x80) || (length == 3 && code < 0x800) || (length == 4 && code < 0x10000)
            || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}
