// Modules: GetModuleHandleA.
#ifndef ZARKEL_PLATFORM_LIBLOADERAPI_H
#define ZARKEL_PLATFORM_LIBLOADERAPI_H

#include "windef.h"
#include "winerror.h"

// NULL gives the executable's instance handle (never NULL); the stand-in knows
// no other module (NULL, ERROR_MOD_NOT_FOUND).
HMODULE GetModuleHandleA(LPCSTR moduleName);

#endif
