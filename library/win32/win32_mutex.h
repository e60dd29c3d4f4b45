// The named mutex on Win32 (CreateMutex, initially owned).
#ifndef ZARKEL_LIBRARY_WIN32_WIN32_MUTEX_H
#define ZARKEL_LIBRARY_WIN32_WIN32_MUTEX_H

#include "library/win32/win32_api.h"

#include "library/mutex.h"
#include "library/text.h"

class Win32Mutex : public Mutex {
public:
    explicit Win32Mutex(const chr* name);
    ~Win32Mutex() override;
    Win32Mutex(const Win32Mutex&) = delete;
    Win32Mutex& operator=(const Win32Mutex&) = delete;

    // False only when the mutex was opened but already existed (another
    // instance holds the name). A call that fails outright counts as success,
    // so a broken lock folder never keeps the game from starting. The handle
    // is kept either way.
    bool Create() override;
    // Closes the handle when set.
    void Close() override;

protected:
    String name;
    HANDLE handle;
};

#endif
