// Synchronisation: events, named mutexes, waitable timers, critical sections,
// waits and Sleep. Timed waits and timers run on the stand-in's clock, so the
// virtual clock of the tests drives them (platform_testing_clock.h).
//
// Waits on a null, closed or non-waitable handle return WAIT_FAILED at once
// (ERROR_INVALID_HANDLE). A named mutex is also seen by other processes of the
// user: a second process creating the name gets a handle and
// ERROR_ALREADY_EXISTS; the name is released when its holder exits, however
// it ends. Ownership of a mutex is per thread and recursive within a process.
#ifndef ZARKEL_PLATFORM_SYNCHAPI_H
#define ZARKEL_PLATFORM_SYNCHAPI_H

#include "windef.h"
#include "winerror.h"

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64

// ReleaseMutex by a thread that does not own the mutex.
#ifndef ERROR_NOT_OWNER
#define ERROR_NOT_OWNER 288L
#endif

typedef struct _CRITICAL_SECTION {
    void* impl;  // owned by the stand-in between Initialize and Delete
} CRITICAL_SECTION, *LPCRITICAL_SECTION;

typedef void(CALLBACK* PTIMERAPCROUTINE)(LPVOID arg, DWORD timerLow, DWORD timerHigh);

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
BOOL ReleaseMutex(HANDLE mutex);

// A periodic timer that nobody waited for over several periods is signalled
// once, and its next expiry is the next period boundary: missed ticks
// collapse. dueTime: negative = relative, in 100 ns units; positive =
// absolute on the stand-in's clock (100 ns since its start). period in
// milliseconds, 0 = once. Completion routines are not supported.
HANDLE CreateWaitableTimerA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, LPCSTR name);
BOOL SetWaitableTimer(HANDLE timer, const LARGE_INTEGER* dueTime, LONG period, PTIMERAPCROUTINE completion,
                      LPVOID completionArg, BOOL resume);
BOOL CancelWaitableTimer(HANDLE timer);

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
void Sleep(DWORD milliseconds);

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);

#endif
