// Writing and reading layout records of 1,000 and 10,000 items (four
// parameters and four names each), and the memory a read needs beyond its
// result. Goals for the 10,000-item record (about 2.4 MB): written in under
// 2.5 ms, read in under 5 ms, at most twice the record's size in extra memory.

#include "services/LayoutRecord.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

// ---- allocation accounting ---------------------------------------------------

namespace {

// Counted only while a measurement runs, so the timed loops pay nothing.
std::atomic<bool> g_counting{false};
std::atomic<long long> g_current{0};
std::atomic<long long> g_peak{0};

void Count(void* p)
{
    if (!g_counting.load(std::memory_order_relaxed))
        return;
    long long now = g_current += static_cast<long long>(malloc_usable_size(p));
    long long peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

void* Allocate(std::size_t n)
{
    void* p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    Count(p);
    return p;
}

void Release(void* p) noexcept
{
    if (!p)
        return;
    if (g_counting.load(std::memory_order_relaxed))
        g_current -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

} // namespace

void* operator new(std::size_t n)
{
    return Allocate(n);
}
void* operator new[](std::size_t n)
{
    return Allocate(n);
}
void operator delete(void* p) noexcept
{
    Release(p);
}
void operator delete[](void* p) noexcept
{
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    Release(p);
}

// ---- layouts -----------------------------------------------------------------

namespace {

std::string Guid(std::uint64_t n)
{
    // Distinct, lower-case, hyphenated, 36 characters.
    std::uint64_t a = n * 0x9E3779B97F4A7C15ull;
    std::uint64_t b = (n + 1) * 0xC2B2AE3D27D4EB4Full;
    char text[40];
    std::snprintf(text, sizeof text, "%08llx-%04llx-4%03llx-8%03llx-%012llx", (unsigned long long)(a >> 32),
        (unsigned long long)((a >> 16) & 0xFFFF), (unsigned long long)(a & 0xFFF), (unsigned long long)(b >> 52),
        (unsigned long long)(b & 0xFFFFFFFFFFFFull));
    return text;
}

// A layout as the editor saves it: items of a dozen kinds, each with its
// kind's name and parameter keys, one in five a child of an earlier item.
SaveData MakeLayout(int count)
{
    static const char* NAMES[] = {"Block stack", "Block rack", "Lift table", "Hung crane hall", "Conveyor",
        "Foaming machine", "Cart", "Cutting machine 1", "Looper", "Building", "Roll store", "Worker"};
    static const char* KEYS[][4] = {
        {"vesk_blockLength", "vesk_blocksPerRack", "vesk_rackLevels", "vesk_rackRows"},
        {"vesk_hallLength", "vesk_hallWidth", "vesk_hallHeight", "vesk_cranes"},
        {"vesk_conveyorLength", "vesk_conveyorWidth", "vesk_rollers", "vesk_speed"},
    };
    SaveData data;
    data.blockLength = 60;
    data.blocksPerRack = 10;
    data.rackLevels = 4;
    data.rackRows = 3;
    data.mapWidth = 400;
    data.mapHeight = 300;
    std::vector<std::string> guids;
    for (int i = 0; i < count; ++i) {
        std::string guid = Guid(std::uint64_t(i));
        std::string parent = (i % 5 == 4) ? guids[std::size_t(i - 1)] : std::string();
        int kind = i % 12;
        Item item;
        item.SetIDs(guid, parent);
        auto keys = KEYS[kind % 3];
        item.SetValues(static_cast<ItemType>(kind), NAMES[kind], "", std::array<float, 3>{float(i % 400), 0.0f, float(i / 400)},
            std::array<float, 3>{0.0f, float(90 * (i % 4)), 0.0f},
            std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{i % 7, 12, 4, 3}),
            std::make_shared<std::vector<ItemText>>(std::vector<ItemText>{keys[0], keys[1], keys[2], keys[3]}));
        data.itemSaveDictionary.Add(guid, std::move(item));
        guids.push_back(std::move(guid));
    }
    return data;
}

void WriteLayout(benchmark::State& state)
{
    SaveData data = MakeLayout(int(state.range(0)));
    std::size_t size = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes = SerializeSaveData(data);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
        state.PauseTiming();
        bytes = {};
        state.ResumeTiming();
    }
    state.counters["record_bytes"] = double(size);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size));
}

void ReadLayout(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes = SerializeSaveData(MakeLayout(int(state.range(0))));
    for (auto _ : state) {
        SaveData data = DeserializeSaveData(bytes);
        benchmark::DoNotOptimize(&data);
        // Dropping the result is not part of reading.
        state.PauseTiming();
        data = SaveData();
        state.ResumeTiming();
    }
    state.counters["record_bytes"] = double(bytes.size());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));

    // One more read with the allocations watched: the peak beyond what the
    // result itself keeps, against the record's size.
    g_current = 0;
    g_peak = 0;
    g_counting = true;
    SaveData data = DeserializeSaveData(bytes);
    long long result = g_current.load();
    long long extra = g_peak.load() - result;
    g_counting = false;
    benchmark::DoNotOptimize(&data);
    state.counters["result_bytes"] = double(result);
    state.counters["read_extra_bytes"] = double(extra);
    state.counters["read_extra_per_record_byte"] = double(extra) / double(bytes.size());
}

} // namespace

BENCHMARK(WriteLayout)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadLayout)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
