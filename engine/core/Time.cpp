/*
 * Keeps the frame clock as integer counters that Advance moves on by one frame and Reset sets to
 * zero.
 */
#include "engine/core/Time.h"

#include <cmath>

std::int64_t Time::ToMicros(double seconds) { return static_cast<std::int64_t>(std::llround(seconds * 1e6)); }

void Time::Advance(std::int64_t deltaMicros)
{
    _deltaMicros = deltaMicros;
    _timeMicros += deltaMicros;
    ++_frameCount;
}

void Time::Reset()
{
    _deltaMicros = 0;
    _timeMicros = 0;
    _frameCount = 0;
}
