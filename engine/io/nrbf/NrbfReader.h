#pragma once

#include "engine/io/nrbf/NrbfGraph.h"

#include <cstdint>
#include <span>

// Reads an MS-NRBF stream into an NrbfGraph: the serialization header, then
// any order of libraries, class records (with members and types, with members
// only, with id), text records, single-dimension arrays (primitive, text,
// object, and binary arrays of rank 1 with lower bound 0), member references,
// nulls (single, counted up to 255, 32-bit counted) and typed primitives, up to
// the message end; bytes after the message end are not read. References may
// point forward; they are resolved once the whole stream is read, and one that
// names no object is an error.
//
// Bounded: every length and count is checked against the bytes left before
// anything is allocated, records nest at most MAX_DEPTH deep, texts must be
// well-formed UTF-8. Any fault throws NrbfError with the byte offset.
class NrbfReader {
public:
    static constexpr int MAX_DEPTH = 64;

    // The graph refers to `bytes`, which must outlive it.
    static NrbfGraph Read(std::span<const std::uint8_t> bytes);
};
