#pragma once

#include <string>

// The configuration dialogs' name check: `name` without the leading
// characters found in `strip` (blank and tab).
inline std::string StripLeading(const std::string& name, const std::string& strip)
{
    const std::size_t first = name.find_first_not_of(strip);
    return first == std::string::npos ? std::string() : name.substr(first);
}
