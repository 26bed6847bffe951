#include "engine/ar/HammingIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace {

std::vector<std::uint8_t> RandomDescriptors(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count) * HammingIndex::kBytes);
    for (std::uint8_t& b : bytes)
        b = static_cast<std::uint8_t>(byte(random));
    return bytes;
}

TEST(HammingIndexTest, CountsTheBitsInWhichTwoDescriptorsDiffer)
{
    std::uint8_t a[HammingIndex::kBytes] = {}, b[HammingIndex::kBytes] = {};
    EXPECT_EQ(HammingIndex::Distance(a, b), 0);
    b[0] = 0x01;  // first word
    b[9] = 0xF0;  // second
    b[31] = 0xFF; // last byte of the last
    EXPECT_EQ(HammingIndex::Distance(a, b), 1 + 4 + 8);
    std::fill(std::begin(b), std::end(b), 0xFF);
    EXPECT_EQ(HammingIndex::Distance(a, b), 256);
}

// A descriptor a few bits away from an indexed one, as the same feature seen
// again is, finds it among its candidates; each candidate comes once, and a
// query far from everything is offered only a small part of the index.
TEST(HammingIndexTest, OffersANearDescriptorOnceAndFewOthers)
{
    constexpr int kCount = 4000;
    HammingIndex index(RandomDescriptors(kCount, 5));
    std::mt19937 random(9);
    std::uniform_int_distribution<int> bit(0, HammingIndex::kBytes * 8 - 1);
    int found = 0;
    std::size_t offered = 0;
    constexpr int kQueries = 200;
    for (int q = 0; q < kQueries; ++q) {
        const int target = q * (kCount / kQueries);
        std::vector<std::uint8_t> query(index.descriptor(target), index.descriptor(target) + HammingIndex::kBytes);
        for (int flip = 0; flip < 12; ++flip) {
            const int b = bit(random);
            query[static_cast<std::size_t>(b / 8)] ^= static_cast<std::uint8_t>(1u << (b % 8));
        }
        const std::vector<int>& candidates = index.Candidates(query.data());
        EXPECT_EQ(std::set<int>(candidates.begin(), candidates.end()).size(), candidates.size());
        found += std::count(candidates.begin(), candidates.end(), target) > 0 ? 1 : 0;
        offered += candidates.size();
    }
    EXPECT_GT(found, kQueries * 9 / 10);
    EXPECT_LT(offered / kQueries, static_cast<std::size_t>(kCount / 10));
}

} // namespace
