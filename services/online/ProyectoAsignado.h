#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The body of a reassignment: the server ids of the configurations moved,
// written as {"ids":[...]} in the order given.
struct ProyectoAsignado {
    std::optional<std::vector<std::int32_t>> ids;

    ProyectoAsignado() = default;
    explicit ProyectoAsignado(std::vector<std::int32_t> selectedIds) : ids(std::move(selectedIds)) {}
};
