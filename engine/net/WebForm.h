#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The fields of a form, in the order added: text fields and binary parts. A
// form with a binary part is sent as multipart/form-data, otherwise URL-encoded.
class WebForm {
public:
    struct Field {
        std::string name;
        std::string text;                // text fields
        std::vector<std::uint8_t> bytes; // binary parts
        bool binary = false;
    };

    // Name and content type a binary part travels with.
    struct PartNaming {
        std::string fileName;
        std::string contentType;
    };

    void AddField(std::string name, std::string value);
    void AddBinaryData(std::string name, std::vector<std::uint8_t> bytes);

    const std::vector<Field>& fields() const { return _fields; }
    bool HasBinaryData() const;

    // A part has no file name of its own: it is named after its field, with
    // ".png" and "image/png" when its bytes are longer than 8 and begin with the
    // 8-byte PNG signature, otherwise ".dat" and "application/octet-stream".
    static PartNaming NameBinaryPart(const std::string& field, const std::vector<std::uint8_t>& bytes);

    // "application/x-www-form-urlencoded" text of the text fields: every byte but
    // letters, digits and "-._~" percent-encoded.
    std::string UrlEncoded() const;
    // A field name or value as UrlEncoded writes it (PercentEncoding::Encode).
    static std::string PercentEncode(const std::string& text);

private:
    std::vector<Field> _fields;
};
