// kernel32 files on POSIX file descriptors. Each handle is a kernel object of
// kind File holding one descriptor; the sharing rules of Win32 are kept
// between the handles of this process through a table of open files keyed by
// device and inode.
#include <fcntl.h>
#include <fileapi.h>
#include <handleapi.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

#include "core/kernel_object.h"

namespace {

// Opens, reads, seeks and sizes regular files through Win32-style calls. CreateFileA opens a
// descriptor, checks it against the share table and registers a FileObject that owns it; the
// handle then leads ReadFile, SetFilePointer and GetFileSize back to that object through
// LookupFile. An entry stays in the table as long as its FileObject lives, and one mutex guards
// the table for both opening and destruction. Failures become Win32 codes in the calling thread's
// last error.
struct OpenFile {
    dev_t device;
    ino_t inode;
    DWORD access;  // GENERIC_READ / GENERIC_WRITE bits
    DWORD share;   // FILE_SHARE_* bits
    const void* owner;
};

// Allocated once and never freed, so a FileObject destroyed during process exit can still lock it.
std::mutex& ShareLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::vector<OpenFile>& ShareTable() {
    static std::vector<OpenFile>* table = new std::vector<OpenFile>;
    return *table;
}

constexpr DWORD kDataAccess = GENERIC_READ | GENERIC_WRITE;

// Win32 rule: every open with data access must allow what the others do, and
// the others must allow what it does. Opens without data access (attribute
// queries) take no part.
bool SharingConflicts(dev_t device, ino_t inode, DWORD access, DWORD share) {
    if ((access & kDataAccess) == 0) return false;
    for (const OpenFile& f : ShareTable()) {
        // Matching by device and inode makes two paths or hard links to one file count as the same
        // file.
        if (f.device != device || f.inode != inode || (f.access & kDataAccess) == 0) continue;
        if ((access & GENERIC_READ) && !(f.share & FILE_SHARE_READ)) return true;
        // Example: the file is open with share FILE_SHARE_READ only; a new GENERIC_WRITE open
        // conflicts here, whatever it is willing to share itself.
        if ((access & GENERIC_WRITE) && !(f.share & FILE_SHARE_WRITE)) return true;
        if ((f.access & GENERIC_READ) && !(share & FILE_SHARE_READ)) return true;
        if ((f.access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE)) return true;
    }
    return false;
}

// Owns the descriptor: it is closed when the last shared_ptr to the object goes, which may be
// after the handle was closed if a call is still using it.
class FileObject : public zk_platform::KernelObject {
public:
    FileObject(int fd, const struct stat& st, DWORD access, DWORD share) : fd_(fd), access_(access) {
        // Called with ShareLock() held.
        ShareTable().push_back({st.st_dev, st.st_ino, access, share, this});
    }
    ~FileObject() override {
        {
            // The entry goes before the descriptor is closed. Otherwise the inode of a deleted
            // file could be reused while a stale entry still claims it.
            std::lock_guard<std::mutex> guard(ShareLock());
            std::vector<OpenFile>& table = ShareTable();
            for (size_t i = 0; i < table.size(); ++i) {
                // Several opens of one file can have equal entries, so the owner pointer picks the
                // right one.
                if (table[i].owner == this) {
                    table.erase(table.begin() + static_cast<ptrdiff_t>(i));
                    break;
                }
            }
        }
        close(fd_);
    }
    zk_platform::KernelKind Kind() const override { return zk_platform::KernelKind::File; }
    int Fd() const { return fd_; }
    DWORD Access() const { return access_; }

private:
    int fd_;
    DWORD access_;
};

// Codes without a case of their own, such as EACCES or EBADF, become ERROR_ACCESS_DENIED.
DWORD ErrorFromErrno(int e) {
    switch (e) {
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
        case ENAMETOOLONG:
            return ERROR_PATH_NOT_FOUND;
        case EEXIST:
            return ERROR_FILE_EXISTS;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case EINVAL:
            return ERROR_INVALID_PARAMETER;
        default:
            return ERROR_ACCESS_DENIED;
    }
}

HANDLE Fail(DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

// Returns null for an unknown handle or one of another kind; the Kind() test is what makes the
// static cast valid. The returned reference keeps the descriptor open for the caller's whole
// operation.
std::shared_ptr<FileObject> LookupFile(HANDLE handle) {
    std::shared_ptr<zk_platform::KernelObject> object = zk_platform::LookupHandle(handle);
    if (!object || object->Kind() != zk_platform::KernelKind::File) return nullptr;
    return std::static_pointer_cast<FileObject>(object);
}

}  // namespace

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD flagsAndAttributes, HANDLE) {
    if (fileName == nullptr || fileName[0] == '\0') return Fail(ERROR_PATH_NOT_FOUND);
    bool create = disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    bool truncate = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
    // The dispositions are consecutive values from CREATE_NEW to TRUNCATE_EXISTING, so a range
    // test covers them.
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) return Fail(ERROR_INVALID_PARAMETER);
    if (disposition == TRUNCATE_EXISTING && !(desiredAccess & GENERIC_WRITE)) return Fail(ERROR_INVALID_PARAMETER);

    // O_NONBLOCK keeps a FIFO or device from blocking the open; such files are
    // refused below and regular files ignore the flag.
    int flags = O_CLOEXEC | O_NONBLOCK;
    DWORD data = desiredAccess & kDataAccess;
    if (data == kDataAccess) {
        flags |= O_RDWR;
    } else if (data == GENERIC_WRITE) {
        flags |= O_WRONLY;
    } else if (data == GENERIC_READ || create) {
        // A creating disposition without data access also comes here, because O_PATH ignores
        // O_CREAT and would create nothing.
        flags |= O_RDONLY;
    } else {
        flags |= O_PATH;  // attribute queries: no data access needed
    }
    // Matters only when the file is created; the process umask still applies.
    mode_t permissions = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;

    // Held until return, so two threads opening the same file cannot both pass the sharing check
    // before either is in the table.
    std::lock_guard<std::mutex> guard(ShareLock());
    bool existed = true;
    int fd = -1;
    if (create) {
        // O_EXCL makes success mean that this call created the file, which decides the truncation
        // and the last error below.
        fd = open(fileName, flags | O_CREAT | O_EXCL, permissions);
        if (fd >= 0) {
            existed = false;
        } else if (errno == EEXIST && disposition != CREATE_NEW) {
            fd = open(fileName, flags);
        }
    } else {
        fd = open(fileName, flags);
    }
    if (fd < 0) return Fail(ErrorFromErrno(errno));

    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return Fail(ERROR_ACCESS_DENIED);  // directories and devices are not files
    }
    // Later reads should block normally. O_PATH descriptors are skipped because they do not accept
    // F_SETFL.
    if (!(flags & O_PATH)) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Must come before the truncation, so that a refused open leaves the contents untouched.
    if (SharingConflicts(st.st_dev, st.st_ino, desiredAccess, shareMode)) {
        close(fd);
        return Fail(ERROR_SHARING_VIOLATION);
    }
    if (truncate && existed && st.st_size != 0) {
        int result = (flags & O_ACCMODE) == O_RDONLY ? ::truncate(fileName, 0) : ftruncate(fd, 0);
        if (result != 0) {
            // Read errno before close, which may overwrite it.
            DWORD error = ErrorFromErrno(errno);
            close(fd);
            return Fail(error);
        }
    }
    if ((flagsAndAttributes & FILE_FLAG_RANDOM_ACCESS) && !(flags & O_PATH)) {
        posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
    }
    // From here the FileObject owns the descriptor, and its constructor adds the share entry under
    // the lock taken above.
    HANDLE handle = zk_platform::RegisterHandle(std::make_shared<FileObject>(fd, st, desiredAccess, shareMode));
    // Win32 reports an existing file replaced or opened by a creating disposition.
    SetLastError(create && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped) {
    // Cleared first, so every early failure reports zero bytes.
    if (bytesRead) *bytesRead = 0;
    std::shared_ptr<FileObject> f = LookupFile(file);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (overlapped != nullptr || (buffer == nullptr && bytesToRead > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!(f->Access() & GENERIC_READ)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD total = 0;
    char* out = static_cast<char*>(buffer);
    // One read may return less than asked, so loop until the request is filled or the file ends.
    // With 30 bytes left and 100 requested, the result is TRUE with 30; at the end of the file it
    // is TRUE with 0.
    while (total < bytesToRead) {
        ssize_t n = read(f->Fd(), out + total, bytesToRead - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (bytesRead) *bytesRead = total;
            SetLastError(ErrorFromErrno(errno));
            return FALSE;
        }
        if (n == 0) break;  // end of file
        total += static_cast<DWORD>(n);
    }
    if (bytesRead) *bytesRead = total;
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distanceToMove, PLONG distanceToMoveHigh, DWORD moveMethod) {
    std::shared_ptr<FileObject> f = LookupFile(file);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    // Without a high half the low one is signed. With it, both are joined as unsigned bits, so the
    // low half's sign cannot spill upwards: high -1 and low -10 give -10, while high 0 and low -1
    // give 4294967295.
    int64_t distance =
        distanceToMoveHigh == nullptr
            ? static_cast<int64_t>(distanceToMove)
            : static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceToMoveHigh)) << 32) |
                                   static_cast<uint32_t>(distanceToMove));
    int whence = moveMethod == FILE_BEGIN ? SEEK_SET : moveMethod == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    if (moveMethod > FILE_END) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    off_t base = whence == SEEK_SET ? 0 : lseek(f->Fd(), 0, whence);
    if (base < 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    int64_t target = static_cast<int64_t>(base) + distance;
    // Checked here because lseek would report EINVAL, which maps to a different code.
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    // Without a high half the result must fit in 32 bits and differ from INVALID_SET_FILE_POINTER,
    // 0xFFFFFFFF.
    if (distanceToMoveHigh == nullptr && target > 0xFFFFFFFELL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (lseek(f->Fd(), static_cast<off_t>(target), SEEK_SET) < 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    // Example: position 5368709120 stores 1 here and returns 0x40000000.
    if (distanceToMoveHigh) *distanceToMoveHigh = static_cast<LONG>(target >> 32);
    SetLastError(ERROR_SUCCESS);  // tells a low half of 0xFFFFFFFF from a failure
    return static_cast<DWORD>(target & 0xFFFFFFFFu);
}

DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
    std::shared_ptr<FileObject> f = LookupFile(file);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    struct stat st;
    // Needs no data access, so handles opened for attribute queries work too.
    if (fstat(f->Fd(), &st) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_FILE_SIZE;
    }
    uint64_t size = static_cast<uint64_t>(st.st_size);
    if (fileSizeHigh) *fileSizeHigh = static_cast<DWORD>(size >> 32);
    // A size whose low half is 0xFFFFFFFF equals INVALID_FILE_SIZE; the cleared error tells them
    // apart.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
}
