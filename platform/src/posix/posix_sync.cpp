// Events, waitable timers, critical sections, waits and Sleep on the
// stand-in's kernel objects. Every wait runs under KernelLock() and sleeps on
// KernelSignal(); timed waits and timers read the stand-in's clock, so the
// virtual clock of the tests drives them.
//
// Virtual clock: the deadlines of other threads' timed waits are recorded, so
// that the driver thread, when it blocks, jumps to the first of them too (a
// worker that polls every 250 ms still ends while the driver waits for it).
#include <handleapi.h>
#include <platform_testing_window.h>
#include <synchapi.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "core/clock.h"
#include "core/kernel_object.h"

using namespace zk_platform;

namespace {

class EventObject : public KernelObject {
public:
    EventObject(bool manualReset, bool signalled) : manualReset(manualReset), signalled(signalled) {}
    KernelKind Kind() const override { return KernelKind::Event; }
    bool IsWaitable() const override { return true; }
    bool IsSignalled() override { return signalled; }
    void ConsumeSignal() override {
        if (!manualReset) signalled = false;
    }
    void Set(bool on) { signalled = on; }

private:
    const bool manualReset;
    bool signalled;  // guarded by KernelLock()
};

// A waitable timer. Times are clock microseconds. A periodic timer that fell
// behind (nobody waited for several periods) is signalled once and its next
// expiry is the next period boundary after now: missed ticks collapse into
// one instead of firing in a burst.
class TimerObject : public KernelObject {
public:
    explicit TimerObject(bool manualReset) : manualReset(manualReset) {}
    KernelKind Kind() const override { return KernelKind::WaitableTimer; }
    bool IsWaitable() const override { return true; }
    bool IsSignalled() override {
        Update(ClockNowMicros());
        return signalled;
    }
    void ConsumeSignal() override {
        if (!manualReset) signalled = false;
    }
    ULONGLONG SelfSignalTime() override { return active ? std::max<ULONGLONG>(due, 1) : 0; }

    void Set(ULONGLONG dueMicros, ULONGLONG periodMicros) {
        due = dueMicros;
        period = periodMicros;
        active = true;
        signalled = false;  // setting a timer resets it, as on Win32
        Update(ClockNowMicros());
    }
    void Cancel() { active = false; }

private:
    void Update(ULONGLONG now) {
        if (!active || now < due) return;
        signalled = true;
        if (period == 0) {
            active = false;
            return;
        }
        due += period * ((now - due) / period + 1);
    }

    const bool manualReset;
    // guarded by KernelLock()
    bool active = false;
    bool signalled = false;
    ULONGLONG due = 0;
    ULONGLONG period = 0;
};

template <typename T>
std::shared_ptr<T> Lookup(HANDLE handle, KernelKind kind) {
    std::shared_ptr<KernelObject> object = LookupHandle(handle);
    if (!object || object->Kind() != kind) return nullptr;
    return std::static_pointer_cast<T>(object);
}

bool InvalidHandle() {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
}

// Deadlines of the timed waits of threads other than the virtual clock's
// driver. Guarded by KernelLock().
std::multiset<ULONGLONG>& OtherDeadlines() {
    static std::multiset<ULONGLONG>* deadlines = new std::multiset<ULONGLONG>;
    return *deadlines;
}

// Threads blocked in a wait that includes a waitable timer.
std::atomic<DWORD> g_timerWaiters{0};

// Counts the calling thread among the timer waiters while it blocks.
class TimerWaitRecord {
public:
    explicit TimerWaitRecord(const std::vector<std::shared_ptr<KernelObject>>& objects) {
        for (auto& o : objects) counted = counted || o->Kind() == KernelKind::WaitableTimer;
        if (counted) ++g_timerWaiters;
    }
    ~TimerWaitRecord() {
        if (counted) --g_timerWaiters;
    }
    TimerWaitRecord(const TimerWaitRecord&) = delete;
    TimerWaitRecord& operator=(const TimerWaitRecord&) = delete;

private:
    bool counted = false;
};

// Records a non-driver thread's deadline for the length of its wait.
class DeadlineRecord {
public:
    explicit DeadlineRecord(ULONGLONG deadline) {
        if (deadline != kClockForever && ClockIsVirtual() && !ClockIsDriverThread()) {
            entry = OtherDeadlines().insert(deadline);
            recorded = true;
            KernelSignal().notify_all();  // a blocked driver may jump to it
        }
    }
    ~DeadlineRecord() {
        if (recorded) OtherDeadlines().erase(entry);
    }
    DeadlineRecord(const DeadlineRecord&) = delete;
    DeadlineRecord& operator=(const DeadlineRecord&) = delete;

private:
    std::multiset<ULONGLONG>::iterator entry;
    bool recorded = false;
};

// The earlier of two self-signal times (0 = none).
ULONGLONG EarlierTime(ULONGLONG a, ULONGLONG b) {
    if (a == 0) return b;
    if (b == 0) return a;
    return std::min(a, b);
}

// For the driver: the first deadline still ahead that another thread waits
// for, or 0.
ULONGLONG FirstOtherDeadline() {
    const auto& deadlines = OtherDeadlines();
    auto next = deadlines.upper_bound(ClockNowMicros());
    return next == deadlines.end() ? 0 : *next;
}

ULONGLONG DeadlineAfter(DWORD milliseconds) {
    if (milliseconds == INFINITE) return kClockForever;
    return ClockNowMicros() + static_cast<ULONGLONG>(milliseconds) * 1000;
}

// Waits on objects already looked up. Returns the Win32 result code.
DWORD WaitOn(const std::vector<std::shared_ptr<KernelObject>>& objects, bool waitAll, DWORD milliseconds) {
    std::unique_lock<std::mutex> lock(KernelLock());
    const ULONGLONG deadline = DeadlineAfter(milliseconds);
    size_t hit = 0;
    auto ready = [&]() {
        if (waitAll) {
            for (auto& o : objects)
                if (!o->IsSignalled()) return false;
            return true;
        }
        for (size_t i = 0; i < objects.size(); ++i) {
            if (objects[i]->IsSignalled()) {
                hit = i;
                return true;
            }
        }
        return false;
    };
    auto timerExpiry = [&]() {
        ULONGLONG first = 0;
        for (auto& o : objects) first = EarlierTime(first, o->SelfSignalTime());
        return first;
    };
    // Only consulted for the driver thread.
    auto selfSignal = [&]() { return EarlierTime(timerExpiry(), FirstOtherDeadline()); };
    DeadlineRecord record(deadline);
    if (!ready()) {
        TimerWaitRecord blocked(objects);
        for (;;) {
            if (deadline != kClockForever && ClockNowMicros() >= deadline) return WAIT_TIMEOUT;
            // Wake for the first timer expiry too: nothing notifies when a timer
            // comes due on the real clock.
            ULONGLONG until = deadline;
            ULONGLONG expiry = timerExpiry();
            if (expiry != 0 && expiry < until) until = expiry;
            if (ClockWait(lock, until, ready, selfSignal)) break;
            if (ready()) break;
        }
    }
    if (waitAll) {
        for (auto& o : objects) o->ConsumeSignal();
        return WAIT_OBJECT_0;
    }
    objects[hit]->ConsumeSignal();
    return WAIT_OBJECT_0 + static_cast<DWORD>(hit);
}

}  // namespace

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR) {
    SetLastError(ERROR_SUCCESS);
    return RegisterHandle(std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event) {
    auto e = Lookup<EventObject>(event, KernelKind::Event);
    if (!e) return InvalidHandle();
    std::lock_guard<std::mutex> guard(KernelLock());
    e->Set(true);
    KernelSignal().notify_all();
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    auto e = Lookup<EventObject>(event, KernelKind::Event);
    if (!e) return InvalidHandle();
    std::lock_guard<std::mutex> guard(KernelLock());
    e->Set(false);
    return TRUE;
}

HANDLE CreateWaitableTimerA(LPSECURITY_ATTRIBUTES, BOOL manualReset, LPCSTR) {
    SetLastError(ERROR_SUCCESS);
    return RegisterHandle(std::make_shared<TimerObject>(manualReset != FALSE));
}

// dueTime: negative = relative, in 100 ns units; positive = absolute, which
// the stand-in takes on its own clock (100 ns since the clock's start).
// period: milliseconds, 0 = once.
BOOL SetWaitableTimer(HANDLE timer, const LARGE_INTEGER* dueTime, LONG period, PTIMERAPCROUTINE completion, LPVOID,
                      BOOL) {
    auto t = Lookup<TimerObject>(timer, KernelKind::WaitableTimer);
    if (!t) return InvalidHandle();
    if (!dueTime || period < 0 || completion) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(KernelLock());
    const ULONGLONG now = ClockNowMicros();
    const LONGLONG due = dueTime->QuadPart;
    ULONGLONG dueMicros;
    if (due < 0) {
        // -(due / 10) cannot overflow: |INT64_MIN / 10| fits.
        dueMicros = now + static_cast<ULONGLONG>(-(due / 10));
    } else {
        dueMicros = static_cast<ULONGLONG>(due / 10);
    }
    t->Set(dueMicros, static_cast<ULONGLONG>(period) * 1000);
    KernelSignal().notify_all();
    return TRUE;
}

BOOL CancelWaitableTimer(HANDLE timer) {
    auto t = Lookup<TimerObject>(timer, KernelKind::WaitableTimer);
    if (!t) return InvalidHandle();
    std::lock_guard<std::mutex> guard(KernelLock());
    t->Cancel();
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    std::shared_ptr<KernelObject> object = LookupHandle(handle);
    if (!object || !object->IsWaitable()) {
        InvalidHandle();
        return WAIT_FAILED;
    }
    return WaitOn({object}, false, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<KernelObject>> objects;
    objects.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        std::shared_ptr<KernelObject> object = LookupHandle(handles[i]);
        if (!object || !object->IsWaitable()) {
            InvalidHandle();
            return WAIT_FAILED;
        }
        objects.push_back(std::move(object));
    }
    return WaitOn(objects, waitAll != FALSE, milliseconds);
}

void Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::unique_lock<std::mutex> lock(KernelLock());
    const ULONGLONG deadline = DeadlineAfter(milliseconds);
    DeadlineRecord record(deadline);
    ClockWait(
        lock, deadline, [] { return false; }, [] { return FirstOtherDeadline(); });
}

// Critical sections are recursive, as on Win32.
void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    if (section) section->impl = new std::recursive_mutex;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    if (!section) return;
    delete static_cast<std::recursive_mutex*>(section->impl);
    section->impl = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) { static_cast<std::recursive_mutex*>(section->impl)->lock(); }

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
    return static_cast<std::recursive_mutex*>(section->impl)->try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) { static_cast<std::recursive_mutex*>(section->impl)->unlock(); }

DWORD PlatformTestingTimerWaiters(void) { return g_timerWaiters.load(); }
