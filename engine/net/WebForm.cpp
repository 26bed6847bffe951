/*
 * Collects form fields in order and turns the text ones into a URL-encoded body. WebRequest asks
 * HasBinaryData which way to send a form: as UrlEncoded text, or as one part per field with binary
 * parts named by NameBinaryPart.
 */
#include "engine/net/WebForm.h"

#include "engine/core/PercentEncoding.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<std::uint8_t, 8> PNG_SIGNATURE = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

} // namespace

void WebForm::AddField(std::string name, std::string value)
{
    Field f;
    f.name = std::move(name);
    f.text = std::move(value);
    _fields.push_back(std::move(f));
}

void WebForm::AddBinaryData(std::string name, std::vector<std::uint8_t> bytes)
{
    Field f;
    f.name = std::move(name);
    f.bytes = std::move(bytes);
    f.binary = true;
    _fields.push_back(std::move(f));
}

bool WebForm::HasBinaryData() const
{
    return std::any_of(_fields.begin(), _fields.end(), [](const Field& f) { return f.binary; });
}

WebForm::PartNaming WebForm::NameBinaryPart(const std::string& field, const std::vector<std::uint8_t>& bytes)
{
    // The length test comes first, because std::equal would read past the end of shorter data.
    bool png = bytes.size() > PNG_SIGNATURE.size() && std::equal(PNG_SIGNATURE.begin(), PNG_SIGNATURE.end(), bytes.begin());
    if (png)
        return {field + ".png", "image/png"};
    return {field + ".dat", "application/octet-stream"};
}

std::string WebForm::PercentEncode(const std::string& text) { return PercentEncoding::Encode(text); }

std::string WebForm::UrlEncoded() const
{
    std::string out;
    for (const auto& f : _fields) {
        if (f.binary)
            continue;
        // Each written field leaves at least its "=", so non-empty text means one came before: a =
        // "x y" and b = "1" give "a=x%20y&b=1".
        if (!out.empty())
            out.push_back('&');
        out += PercentEncode(f.name);
        out.push_back('=');
        out += PercentEncode(f.text);
    }
    return out;
}
