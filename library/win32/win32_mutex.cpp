/*
 * Claims a name through a kernel mutex: Create reads the last error straight after the call,
 * before another call can overwrite it.
 */
#include "library/win32/win32_mutex.h"

Win32Mutex::Win32Mutex(const chr* name) : name(name), handle(nullptr) {}

Win32Mutex::~Win32Mutex() { Close(); }

bool Win32Mutex::Create() {
    handle = CreateMutexA(nullptr, TRUE, name.Text());
    return !(handle && GetLastError() == ERROR_ALREADY_EXISTS);
}

void Win32Mutex::Close() {
    if (handle) {
        CloseHandle(handle);
        handle = nullptr;
    }
}
