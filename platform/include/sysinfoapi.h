// Clocks and time: GetTickCount (milliseconds, wraps after 49.7 days), GetLocalTime.
#ifndef ZARKEL_PLATFORM_SYSINFOAPI_H
#define ZARKEL_PLATFORM_SYSINFOAPI_H

#include "windef.h"

DWORD GetTickCount(void);
void GetLocalTime(LPSYSTEMTIME time);

#endif
