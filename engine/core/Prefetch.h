#pragma once

#include <cstddef>

// Asks for the cache lines of `bytes` bytes at `memory` ahead of their use.
// Only a hint: nothing is read, so memory already given back is harmless.
inline void Prefetch(const void* memory, std::size_t bytes)
{
    const char* start = static_cast<const char*>(memory);
    for (std::size_t offset = 0; offset < bytes; offset += 64)
        __builtin_prefetch(start + offset);
}
