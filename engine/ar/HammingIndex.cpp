/*
 * Builds the bucket tables once in the constructor and answers each query by walking them. Key
 * serves both sides, so a stored descriptor and an identical query reach the same bucket.
 * Candidates only gathers indices, in the order the probes meet them; ranking them with Distance
 * is left to the caller.
 */
#include "engine/ar/HammingIndex.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <random>

namespace {

constexpr int kTables = 6;
constexpr int kKeyBits = 12;
// Fixed, so that a picture is always indexed the same way.
constexpr unsigned kSeed = 20240611;

} // namespace

HammingIndex::HammingIndex(std::vector<std::uint8_t> descriptors)
    : _descriptors(std::move(descriptors))
{
    const int n = size();
    std::mt19937 random(kSeed);
    std::vector<std::uint16_t> all(kBytes * 8);
    std::iota(all.begin(), all.end(), std::uint16_t{0});
    for (int t = 0; t < kTables; ++t) {
        Table table;
        // The order carries over from table to table, so each shuffle yields another choice, and
        // the bits within one key are distinct.
        std::shuffle(all.begin(), all.end(), random);
        table.bits.assign(all.begin(), all.begin() + kKeyBits);
        table.bucketStart.assign((std::size_t{1} << kKeyBits) + 1, 0);
        std::vector<std::uint32_t> keys(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            keys[static_cast<std::size_t>(i)] = Key(table, descriptor(i));
            // Counted one place late, so that the running sum turns counts into starts: bucket
            // sizes 2, 0, 3 become 0, 2, 2, 5.
            ++table.bucketStart[keys[static_cast<std::size_t>(i)] + 1];
        }
        std::partial_sum(table.bucketStart.begin(), table.bucketStart.end(), table.bucketStart.begin());
        table.entries.resize(static_cast<std::size_t>(n));
        // Write positions are a copy, since bucketStart must keep the starts for lookups.
        std::vector<int> fill(table.bucketStart.begin(), table.bucketStart.end() - 1);
        for (int i = 0; i < n; ++i)
            table.entries[static_cast<std::size_t>(fill[keys[static_cast<std::size_t>(i)]]++)] = i;
        _tables.push_back(std::move(table));
    }
    _seenAt.assign(static_cast<std::size_t>(n), 0);
}

std::uint32_t HammingIndex::Key(const Table& table, const std::uint8_t* descriptor)
{
    std::uint32_t key = 0;
    for (std::size_t b = 0; b < table.bits.size(); ++b)
        key |= static_cast<std::uint32_t>((descriptor[table.bits[b] >> 3] >> (table.bits[b] & 7)) & 1u) << b;
    return key;
}

// The returned list is overwritten by the next call.
const std::vector<int>& HammingIndex::Candidates(const std::uint8_t* query)
{
    _candidates.clear();
    if (++_query == 0) { // wrapped: every stamp is stale
        std::fill(_seenAt.begin(), _seenAt.end(), 0);
        _query = 1;
    }
    for (const Table& table : _tables) {
        const std::uint32_t key = Key(table, query);
        // Pass -1 probes the query's own bucket, the other 12 flip one key bit each: 13 buckets
        // per table.
        for (int flip = -1; flip < kKeyBits; ++flip) {
            const std::uint32_t probe = flip < 0 ? key : key ^ (1u << flip);
            for (int slot = table.bucketStart[probe]; slot < table.bucketStart[probe + 1]; ++slot) {
                const int index = table.entries[static_cast<std::size_t>(slot)];
                if (_seenAt[static_cast<std::size_t>(index)] != _query) {
                    _seenAt[static_cast<std::size_t>(index)] = _query;
                    _candidates.push_back(index);
                }
            }
        }
    }
    return _candidates;
}

int HammingIndex::Distance(const std::uint8_t* a, const std::uint8_t* b)
{
    int bits = 0;
    for (int w = 0; w < kBytes; w += 8) {
        std::uint64_t x = 0, y = 0;
        // Copying avoids any alignment demand on the pointers.
        std::memcpy(&x, a + w, 8);
        std::memcpy(&y, b + w, 8);
        bits += std::popcount(x ^ y);
    }
    return bits;
}
