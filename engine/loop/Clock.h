#pragma once

#include <chrono>
#include <cstdint>

// Where frame times come from. Real runs use the steady clock; tests step
// frames with a fixed delta instead.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t NowMicros() = 0;
};

class SteadyClock final : public Clock {
public:
    std::int64_t NowMicros() override
    {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }
};
