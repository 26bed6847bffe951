#pragma once

#include "services/online/RenameResponse.h"

#include <optional>
#include <vector>

// The answer of a custom-line rename: {"renames": [...]}.
struct RenameResponseList {
    std::optional<std::vector<RenameResponse>> renames;
};
