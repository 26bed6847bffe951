#pragma once

#include <string>

// One custom line the server renamed.
struct RenameResponse {
    std::string id;
    std::string old_name;
    std::string new_name;
};
