// High-resolution clock: QueryPerformanceCounter, QueryPerformanceFrequency.
// The counter runs at 1 MHz from the start of the process (or of the virtual
// clock in tests).
#ifndef ZARKEL_PLATFORM_PROFILEAPI_H
#define ZARKEL_PLATFORM_PROFILEAPI_H

#include "windef.h"

BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

#endif
