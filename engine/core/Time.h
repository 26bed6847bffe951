#pragma once

#include <cstdint>

// Frame time. Advanced once per frame by the frame loop; kept in whole
// microseconds so that waits on a virtual clock are exact.
class Time {
public:
    static float deltaTime() { return static_cast<float>(_deltaMicros) * 1e-6f; }
    static float time() { return static_cast<float>(static_cast<double>(_timeMicros) * 1e-6); }
    static double timeAsDouble() { return static_cast<double>(_timeMicros) * 1e-6; }
    static std::int64_t timeMicros() { return _timeMicros; }
    static std::int64_t frameCount() { return _frameCount; }

    static std::int64_t ToMicros(double seconds);

private:
    friend class FrameLoop;
    friend class EngineState;
    static void Advance(std::int64_t deltaMicros);
    static void Reset();
    static inline std::int64_t _deltaMicros = 0;
    static inline std::int64_t _timeMicros = 0;
    static inline std::int64_t _frameCount = 0;
};
