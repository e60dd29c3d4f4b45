// kernel32 files: CreateFileA, ReadFile, SetFilePointer, GetFileSize.
//
// File names are used exactly as given (case-sensitive, '/' separators).
// Sharing is enforced between the handles of this process: an open whose
// access or share mode conflicts with a handle already open on the same file
// fails with ERROR_SHARING_VIOLATION. A directory cannot be opened as a file
// (ERROR_ACCESS_DENIED). Handles are closed with CloseHandle.
#ifndef ZARKEL_PLATFORM_FILEAPI_H
#define ZARKEL_PLATFORM_FILEAPI_H

#include "windef.h"
#include "winerror.h"

typedef LONG* PLONG;

// File error codes beyond the common ones of winerror.h.
#ifndef ERROR_SHARING_VIOLATION
#define ERROR_SHARING_VIOLATION 32L
#endif
#ifndef ERROR_FILE_EXISTS
#define ERROR_FILE_EXISTS 80L
#endif
#ifndef ERROR_NEGATIVE_SEEK
#define ERROR_NEGATIVE_SEEK 131L
#endif

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

// Creation dispositions.
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u

// SetFilePointer move methods.
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)

typedef struct _OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES securityAttributes,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
// Synchronous reads only: `overlapped` must be null. Reading at the end of the
// file succeeds with 0 bytes read.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped);
// With `distanceToMoveHigh` null the distance is a signed 32-bit value;
// otherwise the two halves form a signed 64-bit distance. Returns the low 32
// bits of the new position (high half through `distanceToMoveHigh`), or
// INVALID_SET_FILE_POINTER with the last error set.
DWORD SetFilePointer(HANDLE file, LONG distanceToMove, PLONG distanceToMoveHigh, DWORD moveMethod);
// Low 32 bits of the size (high half through `fileSizeHigh` when given), or
// INVALID_FILE_SIZE with the last error set.
DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh);

#endif
