#pragma once

#include <cstdint>
#include <vector>

// Approximate nearest neighbours of 256-bit binary descriptors (ORB's) by
// locality-sensitive hashing: each of a few tables keys a descriptor by a
// fixed random choice of its bits, and a query looks in its own bucket and in
// the buckets one bit away from it (multi-probe). Each indexed descriptor
// that shares a bucket with the query is a candidate, handed out once.
//
// Buckets are flat arrays and distances are counted a 64-bit word at a time,
// so a frame's thousand queries against a few thousand descriptors take
// about a millisecond.
//
// Not thread-safe: Candidates keeps scratch space.
class HammingIndex {
public:
    static constexpr int kBytes = 32;

    // `descriptors` holds n descriptors of kBytes each, one after another.
    explicit HammingIndex(std::vector<std::uint8_t> descriptors);

    int size() const { return static_cast<int>(_descriptors.size() / kBytes); }
    const std::uint8_t* descriptor(int index) const { return _descriptors.data() + static_cast<std::size_t>(index) * kBytes; }

    // The indexed descriptors that may lie near `query` (kBytes), each once.
    const std::vector<int>& Candidates(const std::uint8_t* query);

    // The number of bits in which two descriptors differ.
    static int Distance(const std::uint8_t* a, const std::uint8_t* b);

private:
    struct Table {
        std::vector<std::uint16_t> bits;   // which descriptor bits make the key
        std::vector<int> bucketStart;      // per key, into entries; one more at the end
        std::vector<int> entries;          // descriptor indices, bucket by bucket
    };
    static std::uint32_t Key(const Table& table, const std::uint8_t* descriptor);

    std::vector<std::uint8_t> _descriptors;
    std::vector<Table> _tables;
    std::vector<int> _candidates;
    std::vector<std::uint32_t> _seenAt; // per descriptor, the query it was last handed out for
    std::uint32_t _query = 0;
};
