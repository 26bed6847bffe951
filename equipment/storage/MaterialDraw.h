#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Where the stacks and racks draw their random block and roll materials:
// 64 uniformly random bits from an injected source (a seeded engine in
// tests), by default a generator seeded once from the system's entropy.
class MaterialDraw {
public:
    using Source = std::function<std::uint64_t()>;

    // Replaces the source; a null source puts the default back.
    static void SetSource(Source source);
    // An index drawn uniformly from 0 .. count - 1; 0 when count is 0.
    static std::size_t Index(std::size_t count);
};
