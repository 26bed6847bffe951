#pragma once

#include <cstdint>
#include <string>

// The text of numbered message `msg_code` in language `msg_languageid`.
// "{0}" in the text takes a configuration name.
struct Message {
    std::int32_t msg_languageid = 0;
    std::int32_t msg_code = 0;
    std::string msg_text;

    std::string ToString() const;
};
