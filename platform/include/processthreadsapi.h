// Threads: CreateThread and its companions. A thread handle is signalled when
// the thread has ended; closing it while the thread runs is harmless. Thread
// ids count up from 1 and are not reused. Priorities are accepted and ignored
// (they need privileges on Linux).
#ifndef ZARKEL_PLATFORM_PROCESSTHREADSAPI_H
#define ZARKEL_PLATFORM_PROCESSTHREADSAPI_H

#include "windef.h"
#include "winerror.h"

#define CREATE_SUSPENDED 0x00000004u
#define STILL_ACTIVE 259u
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15

typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID parameter);

HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId);
DWORD ResumeThread(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
BOOL SetThreadPriority(HANDLE thread, int priority);
DWORD GetCurrentThreadId(void);
void ExitProcess(UINT exitCode);

#endif
