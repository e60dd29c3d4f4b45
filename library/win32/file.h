// File: a thin Win32 file handle for reading the archive and the progress
// file. Operations report through their result codes and never throw.
#ifndef ZARKEL_LIBRARY_WIN32_FILE_H
#define ZARKEL_LIBRARY_WIN32_FILE_H

#include "library/win32/win32_api.h"

#include "library/types.h"

class File {
public:
    // Open modes (all with random-access caching).
    enum {
        kModeRead = 1,       // read, shared for reading, existing file only, read-only
        kModeReadWrite = 2,  // read and write, not shared, existing file only
        kModeAppend = 3,     // as kModeReadWrite, positioned at the end
        kModeCreate = 4,     // read and write, not shared, created or truncated
    };
    enum {
        kOk = 0,
        kReadFailed = -1,
        kNotFound = -3,
        kBadMode = -4,
        kOpenFailed = -13,
    };

    File() : handle(INVALID_HANDLE_VALUE) {}
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { Close(); }

    // 0 when `name` is an existing file that can be opened, -3 otherwise
    // (missing, or a directory).
    static int Exists(const chr* name);
    // 0, -4 for a mode outside 1..4 (nothing opened), -13 when the open fails.
    // An open handle is closed first.
    int Open(const chr* name, int mode);
    // One ReadFile: 0 with `*got` = bytes read (fewer at the end of the file),
    // -1 on failure with `*got` = 0.
    int Read(void* buffer, uint32 bytes, uint32* got);
    // Positions `position` bytes from the start; the value is taken as an
    // unsigned 32-bit offset. 0 on success, -1 on failure.
    int Seek(int position);
    // Low 32 bits of the file size (0 when closed).
    uint32 GetSize();
    void Close();
    bool IsOpen() const { return handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle;
};

#endif
