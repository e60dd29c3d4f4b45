// Handles and the calling thread's last error: CloseHandle, GetLastError, SetLastError.
// CloseHandle(NULL) and CloseHandle of an unknown handle fail harmlessly.
#ifndef ZARKEL_PLATFORM_HANDLEAPI_H
#define ZARKEL_PLATFORM_HANDLEAPI_H

#include "windef.h"
#include "winerror.h"

#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)

BOOL CloseHandle(HANDLE handle);
DWORD GetLastError(void);
void SetLastError(DWORD error);

#endif
