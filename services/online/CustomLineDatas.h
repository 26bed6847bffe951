#pragma once

#include "services/records/CustomLineData.h"

#include <optional>
#include <vector>

// The server's list of custom lines: {"data": [...]}. The lines carry no
// items (those travel as bytes of their own).
struct CustomLineDatas {
    std::optional<std::vector<CustomLineData>> data;
};
