// Modules: GetModuleHandleA.
#ifndef ZARKEL_PLATFORM_LIBLOADERAPI_H
#define ZARKEL_PLATFORM_LIBLOADERAPI_H

#include "windef.h"
#include "winerror.h"

#endif
