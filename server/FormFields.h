#pragma once

#include <map>
#include <string>
#include <string_view>

// The fields of one request form, by name. A name may come only once.
class FormFields {
public:
    // Parses an "application/x-www-form-urlencoded" body ('+' is a space, %XX a
    // byte). Throws ApiError 400 for a malformed escape or a repeated name.
    static FormFields FromUrlEncoded(std::string_view body);

    // Throws ApiError 400 when the name is already present.
    void Add(std::string name, std::string value);
    bool Has(const std::string& name) const { return _fields.count(name) != 0; }
    // Null when absent.
    const std::string* Find(const std::string& name) const;

    // Checks that every byte sequence is well-formed UTF-8.
    static bool IsUtf8(std::string_view text);

private:
    std::map<std::string, std::string> _fields;
};
