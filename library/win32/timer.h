// Millisecond clock behind an abstract interface.
//
// PerformanceTimer reads the high-resolution performance counter and divides
// it by the counter's ticks per millisecond. Without a usable counter (none,
// or one slower than 1000 ticks per second) and before Initialize it falls
// back to GetTickCount. Used from the main thread only.
#ifndef ZARKEL_LIBRARY_WIN32_TIMER_H
#define ZARKEL_LIBRARY_WIN32_TIMER_H

#include "library/types.h"

class Timer {
public:
    virtual ~Timer() {}
    virtual void Initialize() = 0;
    virtual void Release() = 0;
    // Milliseconds since an arbitrary origin.
    virtual int64 Now() = 0;
};

class PerformanceTimer : public Timer {
public:
    PerformanceTimer() : ticksPerMs(0) {}

    // Reads the counter frequency; ticksPerMs = frequency / 1000, or 0.
    void Initialize() override;
    void Release() override {}
    // QueryPerformanceCounter / ticksPerMs, or GetTickCount (zero-extended)
    // while ticksPerMs is 0.
    int64 Now() override;

    int64 TicksPerMs() const { return ticksPerMs; }

private:
    int64 ticksPerMs;
};

#endif
