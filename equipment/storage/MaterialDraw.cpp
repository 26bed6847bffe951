/*
 * Turns 64-bit values from one replaceable, process-wide source into list indices, creating the
 * default source on first use.
 */
#include "equipment/storage/MaterialDraw.h"

#include <random>

namespace {

MaterialDraw::Source DefaultSource()
{
    return [engine = std::mt19937_64(std::random_device{}())]() mutable { return engine(); };
}

MaterialDraw::Source& Current()
{
    static MaterialDraw::Source source = DefaultSource();
    return source;
}

} // namespace

void MaterialDraw::SetSource(Source source) { Current() = source ? std::move(source) : DefaultSource(); }

std::size_t MaterialDraw::Index(std::size_t count)
{
    if (count == 0)
        return 0;
    // Rejection keeps the draw uniform for counts that do not divide 2^64.
    const std::uint64_t n = count;
    // The largest multiple of n that fits: for n = 10 the remainder is 5, so the top six values
    // are drawn again.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    std::uint64_t bits;
    do
        bits = Current()();
    while (bits >= limit);
    return static_cast<std::size_t>(bits % n);
}
