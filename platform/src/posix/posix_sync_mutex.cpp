// Mutexes. Ownership is per thread and recursive, as on Win32. A named mutex
// is also visible to other processes through an flock on a lock file in the
// user's runtime folder: the process that first creates the name holds the
// lock while any of its handles is open; another process creating the same
// name gets a handle and ERROR_ALREADY_EXISTS. The kernel drops the lock when
// the holder exits, so a crashed game never blocks the next start.
//
// Lock folder: $XDG_RUNTIME_DIR when it is an absolute path to a directory of
// the user's that others cannot write to, else "zarkel-<uid>" under $TMPDIR
// (or /tmp), created 0700 and used only when it is a real directory owned by
// the user with no access for others. The name
// is escaped (every byte outside [A-Za-z0-9_-] becomes %XX), so it cannot
// change the path.
#include <errno.h>
#include <fcntl.h>
#include <handleapi.h>
#include <processthreadsapi.h>
#include <synchapi.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "core/kernel_object.h"

using namespace zk_platform;

namespace {

// Longest escaped name used as a file name (NAME_MAX is 255 on Linux, and the
// prefix and suffix take the rest).
constexpr size_t kMaxEscapedName = 200;

class MutexObject : public KernelObject {
public:
    MutexObject(std::string name, int lockFd) : name(std::move(name)), lockFd(lockFd) {}
    ~MutexObject() override;
    KernelKind Kind() const override { return KernelKind::Mutex; }
    bool IsWaitable() const override { return true; }
    // Signalled for the waiting thread when free or already its own.
    bool IsSignalled() override { return count == 0 || owner == GetCurrentThreadId(); }
    void ConsumeSignal() override {
        owner = GetCurrentThreadId();
        ++count;
    }
    bool Release() {
        if (count == 0 || owner != GetCurrentThreadId()) return false;
        if (--count == 0) owner = 0;
        return true;
    }

private:
    const std::string name;
    const int lockFd;  // -1 for an unnamed mutex or one another process holds
    // guarded by KernelLock()
    DWORD owner = 0;
    unsigned count = 0;
};

// Named mutexes of this process, so a second CreateMutexA of a name returns
// the same object. weak_ptr: the object dies with its last handle.
struct NamedMutexes {
    std::mutex lock;
    std::map<std::string, std::weak_ptr<MutexObject>> byName;
};

NamedMutexes& Named() {
    static NamedMutexes* named = new NamedMutexes;
    return *named;
}

MutexObject::~MutexObject() {
    if (!name.empty()) {
        NamedMutexes& n = Named();
        std::lock_guard<std::mutex> guard(n.lock);
        auto it = n.byName.find(name);
        if (it != n.byName.end() && it->second.expired()) n.byName.erase(it);
    }
    if (lockFd >= 0) close(lockFd);  // drops the flock
}

// A directory of the user's own that others cannot write to (for the
// fallback folder: that nobody else can enter at all).
bool UsableFolder(const std::string& path, bool followLink, mode_t forbidden) {
    struct stat st;
    int result = followLink ? stat(path.c_str(), &st) : lstat(path.c_str(), &st);
    if (result != 0 || !S_ISDIR(st.st_mode)) return false;
    return st.st_uid == geteuid() && (st.st_mode & forbidden) == 0;
}

// The folder for lock files, or "" when there is no safe one.
std::string LockFolder() {
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && UsableFolder(runtime, true, 022)) return runtime;
    const char* tmp = getenv("TMPDIR");
    std::string base = (tmp && tmp[0] == '/') ? tmp : "/tmp";
    std::string folder = base + "/zarkel-" + std::to_string(static_cast<unsigned long>(geteuid()));
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return "";
    return UsableFolder(folder, false, 077) ? folder : "";
}

std::string EscapeName(const char* name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
        unsigned char c = *p;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Opens the lock file of `name` and tries to take its lock. Returns the
// locked fd, -1 with *held = true when another process holds it, or -1 with
// *held = false and the last error set when the file cannot be used.
int TakeLock(const char* name, bool* held) {
    *held = false;
    std::string escaped = EscapeName(name);
    if (escaped.size() > kMaxEscapedName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    std::string folder = LockFolder();
    if (folder.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return -1;
    }
    std::string path = folder + "/zarkel-mutex-" + escaped + ".lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        close(fd);
        if (err == EWOULDBLOCK) {
            *held = true;
        } else {
            SetLastError(ERROR_ACCESS_DENIED);
        }
        return -1;
    }
    return fd;
}

}  // namespace

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name) {
    std::shared_ptr<MutexObject> mutex;
    bool existed = false;
    if (name && name[0]) {
        NamedMutexes& n = Named();
        std::lock_guard<std::mutex> guard(n.lock);
        auto it = n.byName.find(name);
        if (it != n.byName.end()) mutex = it->second.lock();
        if (mutex) {
            existed = true;
        } else {
            bool held = false;
            int fd = TakeLock(name, &held);
            if (fd < 0 && !held) return nullptr;  // last error set by TakeLock
            existed = held;
            mutex = std::make_shared<MutexObject>(name, fd);
            n.byName[name] = mutex;
        }
    } else {
        mutex = std::make_shared<MutexObject>(std::string(), -1);
    }
    // Only the creator of a mutex gets the initial ownership.
    if (initialOwner && !existed) {
        std::lock_guard<std::mutex> guard(KernelLock());
        mutex->ConsumeSignal();
    }
    HANDLE handle = RegisterHandle(mutex);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL ReleaseMutex(HANDLE handle) {
    std::shared_ptr<KernelObject> object = LookupHandle(handle);
    if (!object || object->Kind() != KernelKind::Mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(KernelLock());
    if (!static_cast<MutexObject*>(object.get())->Release()) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    KernelSignal().notify_all();
    return TRUE;
}
