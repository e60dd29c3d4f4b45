// Threads: CreateThread and friends.
#ifndef ZARKEL_PLATFORM_PROCESSTHREADSAPI_H
#define ZARKEL_PLATFORM_PROCESSTHREADSAPI_H

#include "windef.h"
#include "winerror.h"

#endif
