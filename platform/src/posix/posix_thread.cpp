// Threads on std::thread. A thread created suspended waits at a start gate
// until ResumeThread brings its suspend count to 0 (the stand-in suspends a
// thread only before it starts). The thread handle is signalled once the
// thread has terminated: the first wait or exit-code query after the thread
// function returned joins the system thread, so a thread waited for is gone,
// not still winding down. The running thread keeps its own reference to the
// object, so closing the handle early is harmless.
#include <handleapi.h>
#include <platform_testing_window.h>
#include <processthreadsapi.h>
#include <synchapi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/kernel_object.h"

using namespace zk_platform;

namespace {

// Thread ids count up from 1 and are never reused (0 means no thread).
std::atomic<DWORD> g_nextThreadId{1};
thread_local DWORD t_threadId = 0;
// Test control: how many of the next CreateThread calls fail.
std::atomic<DWORD> g_failThreadCreations{0};

DWORD NewThreadId() {
    DWORD id = g_nextThreadId.fetch_add(1);
    if (id == 0) id = g_nextThreadId.fetch_add(1);  // after wrap-around
    return id;
}

class ThreadObject : public KernelObject {
public:
    ThreadObject(LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD id, DWORD suspendCount)
        : start(start), parameter(parameter), id(id), suspendCount(suspendCount) {}
    KernelKind Kind() const override { return KernelKind::Thread; }
    bool IsWaitable() const override { return true; }
    bool IsSignalled() override { return Reap(); }

    ~ThreadObject() override {
        if (!worker.joinable()) return;
        // The last reference goes either with the thread's own, as it ends
        // unwaited, or after its function returned: only the latter can join.
        if (worker.get_id() == std::this_thread::get_id())
            worker.detach();
        else
            worker.join();
    }

    // Under KernelLock(): whether the thread has terminated, joining it once
    // its function has returned (it takes no lock after that).
    bool Reap() {
        if (!ended && returned) {
            worker.join();
            ended = true;
        }
        return ended;
    }

    static void Main(std::shared_ptr<ThreadObject> self) {
        t_threadId = self->id;
        {
            std::unique_lock<std::mutex> lock(KernelLock());
            KernelSignal().wait(lock, [&] { return self->suspendCount == 0; });
        }
        DWORD code = self->start(self->parameter);
        std::lock_guard<std::mutex> guard(KernelLock());
        self->exitCode = code;
        self->returned = true;
        KernelSignal().notify_all();
    }

    const LPTHREAD_START_ROUTINE start;
    const LPVOID parameter;
    const DWORD id;
    // guarded by KernelLock()
    DWORD suspendCount;
    std::thread worker;     // set before the thread can return
    bool returned = false;  // the thread function has returned
    bool ended = false;     // ... and the system thread was joined
    DWORD exitCode = STILL_ACTIVE;
};

std::shared_ptr<ThreadObject> LookupThread(HANDLE handle) {
    std::shared_ptr<KernelObject> object = LookupHandle(handle);
    if (!object || object->Kind() != KernelKind::Thread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return std::static_pointer_cast<ThreadObject>(object);
}

}  // namespace

// The stack size is left to the system.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD creationFlags,
                    LPDWORD threadId) {
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    for (DWORD n = g_failThreadCreations.load(); n > 0;) {
        if (g_failThreadCreations.compare_exchange_weak(n, n - 1)) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }
    DWORD id = NewThreadId();
    auto object = std::make_shared<ThreadObject>(start, parameter, id, (creationFlags & CREATE_SUSPENDED) ? 1u : 0u);
    HANDLE handle = RegisterHandle(object);
    try {
        std::lock_guard<std::mutex> guard(KernelLock());
        object->worker = std::thread(ThreadObject::Main, object);
    } catch (const std::system_error&) {
        UnregisterHandle(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (threadId) *threadId = id;
    SetLastError(ERROR_SUCCESS);
    return handle;
}

// Returns the previous suspend count, or (DWORD)-1 for a bad handle.
DWORD ResumeThread(HANDLE thread) {
    auto t = LookupThread(thread);
    if (!t) return static_cast<DWORD>(-1);
    std::lock_guard<std::mutex> guard(KernelLock());
    DWORD previous = t->suspendCount;
    if (previous > 0 && --t->suspendCount == 0) KernelSignal().notify_all();
    return previous;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
    auto t = LookupThread(thread);
    if (!t || !exitCode) {
        if (t) SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(KernelLock());
    *exitCode = t->Reap() ? t->exitCode : STILL_ACTIVE;
    return TRUE;
}

// Priorities need privileges on Linux; the value is accepted and ignored.
BOOL SetThreadPriority(HANDLE thread, int) { return LookupThread(thread) ? TRUE : FALSE; }

DWORD GetCurrentThreadId(void) {
    if (t_threadId == 0) t_threadId = NewThreadId();
    return t_threadId;
}

void ExitProcess(UINT exitCode) {
    fflush(nullptr);
    std::exit(static_cast<int>(exitCode));
}

void PlatformTestingFailThreadCreation(DWORD count) { g_failThreadCreations = count; }
