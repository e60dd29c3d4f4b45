// Win32 clocks on the stand-in's clock (real monotonic or virtual).
#include <profileapi.h>
#include <sysinfoapi.h>

#include "core/clock.h"

// Serves the performance counter and the tick count from one microsecond clock, so the two advance
// together.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    count->QuadPart = static_cast<LONGLONG>(zk_platform::ClockNowMicros());
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    // Must match the counter's unit: it returns microseconds unscaled, so 2500 counts are 2.5 ms.
    frequency->QuadPart = 1000000;
    return TRUE;
}

// Rounds down to whole milliseconds; the 32-bit result wraps after 4294967295 ms, about 49.7 days.
DWORD GetTickCount(void) { return static_cast<DWORD>(zk_platform::ClockNowMicros() / 1000); }

void GetLocalTime(LPSYSTEMTIME time) {
    if (time) zk_platform::ClockLocalTime(time);
}
