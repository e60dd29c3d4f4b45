/*
 * Wraps one Win32 file handle and turns failures into result codes. Open replaces the handle held
 * before, Read and Seek work on that handle's file position, and Close restores
 * INVALID_HANDLE_VALUE, the mark of a closed file.
 */
#include "library/win32/file.h"

int File::Exists(const chr* name) {
    // Access 0 asks for neither reading nor writing. A directory fails because
    // FILE_FLAG_BACKUP_SEMANTICS is not passed.
    HANDLE h = CreateFileA(name, 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return kNotFound;
    CloseHandle(h);
    return kOk;
}

int File::Open(const chr* name, int mode) {
    DWORD access = GENERIC_READ | GENERIC_WRITE;
    DWORD share = 0;
    DWORD disposition = OPEN_EXISTING;
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    switch (mode) {
        case kModeRead:
            access = GENERIC_READ;
            share = FILE_SHARE_READ;
            attributes = FILE_ATTRIBUTE_READONLY;
            break;
        case kModeReadWrite:
        case kModeAppend:
            break;
        case kModeCreate:
            disposition = CREATE_ALWAYS;
            break;
        default:
            return kBadMode;
    }
    // Comes after the mode check, so a bad mode leaves the open file alone, and before
    // CreateFileA, since an unshared handle would block reopening the same file.
    Close();
    handle = CreateFileA(name, access, share, nullptr, disposition, attributes | FILE_FLAG_RANDOM_ACCESS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return kOpenFailed;
    if (mode == kModeAppend) Seek(static_cast<int>(GetSize()));
    return kOk;
}

int File::Read(void* buffer, uint32 bytes, uint32* got) {
    DWORD read = 0;
    BOOL ok = ReadFile(handle, buffer, bytes, &read, nullptr);
    if (got) *got = ok ? read : 0;
    return ok ? kOk : kReadFailed;
}

int File::Seek(int position) {
    // The high half (0) makes the low half an unsigned offset, so positions
    // from 2 GiB to 4 GiB work.
    LONG high = 0;
    DWORD result = SetFilePointer(handle, position, &high, FILE_BEGIN);
    // 0xFFFFFFFF can also be a valid low half, so only GetLastError tells failure from success.
    if (result == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) return kReadFailed;
    return kOk;
}

uint32 File::GetSize() {
    DWORD size = GetFileSize(handle, nullptr);
    if (size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return 0;
    return size;
}

void File::Close() {
    if (handle == INVALID_HANDLE_VALUE) return;
    CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
}
