// Synchronisation: events, mutexes, waitable timers, critical sections, waits, Sleep.
#ifndef ZARKEL_PLATFORM_SYNCHAPI_H
#define ZARKEL_PLATFORM_SYNCHAPI_H

#include "windef.h"
#include "winerror.h"

#endif
