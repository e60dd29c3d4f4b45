// CloseHandle and the per-thread last error.
#include <handleapi.h>

#include "core/kernel_object.h"

namespace {
// Closing a handle unregisters it and reports failure through an error code kept per thread, so
// one thread's failures never overwrite another's code.
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

BOOL CloseHandle(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !zk_platform::UnregisterHandle(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

DWORD GetLastError(void) { return t_lastError; }

void SetLastError(DWORD error) { t_lastError = error; }
