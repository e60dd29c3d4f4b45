// Handles: CloseHandle, INVALID_HANDLE_VALUE, GetLastError.
#ifndef ZARKEL_PLATFORM_HANDLEAPI_H
#define ZARKEL_PLATFORM_HANDLEAPI_H

#include "windef.h"
#include "winerror.h"

#endif
