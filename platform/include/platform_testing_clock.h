// Test control of the clocks: a virtual clock that drives the performance
// counter, the tick count, local time, Sleep and the waitable timers.
//
// With the virtual clock on, time stands still until it is advanced: by
// PlatformTestingAdvanceClock, or by the driver thread (the thread that turned
// the virtual clock on) when it sleeps or waits on a timer, which jumps the
// clock to the deadline instead of waiting. Other threads that sleep or wait
// with a timeout block until the clock reaches their deadline.
#ifndef ZARKEL_PLATFORM_TESTING_CLOCK_H
#define ZARKEL_PLATFORM_TESTING_CLOCK_H

#include "windef.h"

// Turns the virtual clock on (starting at 0 us, local time 2026-01-01 12:00:00)
// or back off. The calling thread becomes the driver thread.
void PlatformTestingSetVirtualClock(BOOL enabled);
BOOL PlatformTestingIsVirtualClock(void);
// Moves virtual time forward; wakes every wait whose deadline has come.
void PlatformTestingAdvanceClock(DWORD milliseconds);
void PlatformTestingAdvanceClockMicros(ULONGLONG microseconds);
// Current time of the clock in use (virtual or real monotonic), microseconds.
ULONGLONG PlatformTestingClockMicros(void);
// Local time at virtual time 0.
void PlatformTestingSetVirtualLocalTime(const SYSTEMTIME* start);

#endif
