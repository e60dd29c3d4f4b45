/*
 * Turns performance counter ticks into whole milliseconds: at 10,000,000 ticks per second
 * ticksPerMs is 10,000, and a count of 25,000 reads as 2.
 */
#include "library/win32/timer.h"

#include "library/win32/win32_api.h"

void PerformanceTimer::Initialize() {
    LARGE_INTEGER frequency;
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0)
        ticksPerMs = frequency.QuadPart / 1000;
    else
        ticksPerMs = 0;
}

int64 PerformanceTimer::Now() {
    if (ticksPerMs != 0) {
        LARGE_INTEGER count;
        if (QueryPerformanceCounter(&count)) return count.QuadPart / ticksPerMs;
    }
    return static_cast<int64>(GetTickCount());
}
