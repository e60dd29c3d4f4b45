/*
 * Supplies the time behind waits and local-time queries, either from the steady clock or from a
 * counter that tests move by hand. ClockNowMicros picks the source on each call from one shared
 * state. Virtual time changes under KernelLock() and then notifies KernelSignal(), so threads
 * blocked in ClockWait wake and check their condition again. That loop calls WaitOnceLocked for
 * one sleep at a time and expects early returns. Local time in virtual mode is the configured
 * start date plus the virtual counter, worked out with day-number arithmetic.
 */
#include "core/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "core/kernel_object.h"

namespace zk_platform {

namespace {

struct ClockState {
    std::atomic<bool> isVirtual{false};
    std::atomic<ULONGLONG> virtualMicros{0};
    std::thread::id driver;
    // The third field is wDayOfWeek, so this reads as Thursday, 1 January 2026, 12:00.
    SYSTEMTIME virtualStart{2026, 1, 4, 1, 12, 0, 0, 0};
    std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();
};

ClockState& State() {
    // Allocated once and never deleted, so threads still running during static destruction can
    // read the clock.
    static ClockState* state = new ClockState;
    return *state;
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last. For 2026-01-01, y becomes 2025,
    // era 5, yoe 25, doy 306 and doe 9437, giving 5 * 146097 + 9437 - 719468 = 20454.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // m is unsigned, so adding -3 wraps round and still yields m - 3.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil: 20454 gives back 2026-01-01. January and February belong to the
// previous March-based year, hence the final + (*m <= 2).
void CivilFromDays(int64_t z, int64_t* y, unsigned* m, unsigned* d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = static_cast<int64_t>(yoe) + era * 400 + (*m <= 2);
}

}  // namespace

ULONGLONG ClockNowMicros() {
    ClockState& s = State();
    if (s.isVirtual.load()) return s.virtualMicros.load();
    auto elapsed = std::chrono::steady_clock::now() - s.realStart;
    return static_cast<ULONGLONG>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

bool ClockIsVirtual() { return State().isVirtual.load(); }

// With the virtual clock off, driver is the empty id, which matches no running thread.
bool ClockIsDriverThread() { return State().driver == std::this_thread::get_id(); }

void ClockAdvanceToLocked(ULONGLONG micros) {
    ClockState& s = State();
    if (!s.isVirtual.load()) return;
    // An earlier target leaves the time alone, but waiters are still woken.
    if (micros > s.virtualMicros.load()) s.virtualMicros.store(micros);
    KernelSignal().notify_all();
}

void ClockAdvanceTo(ULONGLONG micros) {
    std::lock_guard<std::mutex> guard(KernelLock());
    ClockAdvanceToLocked(micros);
}

void ClockLocalTime(SYSTEMTIME* out) {
    ClockState& s = State();
    if (!s.isVirtual.load()) {
        struct timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        struct tm tm;
        localtime_r(&ts.tv_sec, &tm);
        out->wYear = static_cast<WORD>(tm.tm_year + 1900);
        out->wMonth = static_cast<WORD>(tm.tm_mon + 1);
        out->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
        out->wDay = static_cast<WORD>(tm.tm_mday);
        out->wHour = static_cast<WORD>(tm.tm_hour);
        out->wMinute = static_cast<WORD>(tm.tm_min);
        out->wSecond = static_cast<WORD>(tm.tm_sec);
        out->wMilliseconds = static_cast<WORD>(ts.tv_nsec / 1000000);
        return;
    }
    const SYSTEMTIME& b = s.virtualStart;
    // Whole milliseconds since 1970 let one addition carry through minutes, days and years. The
    // start's wDayOfWeek is not used; the weekday is derived from the day number below.
    int64_t startMs = (DaysFromCivil(b.wYear, b.wMonth, b.wDay) * 86400 + b.wHour * 3600 + b.wMinute * 60 +
                       b.wSecond) * 1000 + b.wMilliseconds;
    int64_t ms = startMs + static_cast<int64_t>(s.virtualMicros.load() / 1000);
    int64_t days = ms / 86400000;
    int64_t rest = ms % 86400000;
    int64_t y;
    unsigned m, d;
    CivilFromDays(days, &y, &m, &d);
    out->wYear = static_cast<WORD>(y);
    out->wMonth = static_cast<WORD>(m);
    out->wDay = static_cast<WORD>(d);
    out->wDayOfWeek = static_cast<WORD>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    out->wHour = static_cast<WORD>(rest / 3600000);
    out->wMinute = static_cast<WORD>(rest / 60000 % 60);
    out->wSecond = static_cast<WORD>(rest / 1000 % 60);
    out->wMilliseconds = static_cast<WORD>(rest % 1000);
}

namespace detail {
void WaitOnceLocked(std::unique_lock<std::mutex>& lock, ULONGLONG deadline) {
    if (ClockIsVirtual() || deadline == kClockForever) {
        // Virtual time moves only through notifications; a bounded real wait
        // keeps a missed wake-up from hanging a test.
        KernelSignal().wait_for(lock, std::chrono::milliseconds(50));
        return;
    }
    ULONGLONG now = ClockNowMicros();
    // The guard matters because the subtraction is unsigned: a deadline already passed would
    // become an enormous wait.
    if (deadline > now) KernelSignal().wait_for(lock, std::chrono::microseconds(deadline - now));
}
}  // namespace detail

}  // namespace zk_platform

using namespace zk_platform;

void PlatformTestingSetVirtualClock(BOOL enabled) {
    std::lock_guard<std::mutex> guard(KernelLock());
    ClockState& s = State();
    if (enabled) {
        // Time and driver are set before isVirtual turns true, so a reader that sees the virtual
        // clock also sees its fresh start. Enabling again restarts at 0 with the caller as driver.
        s.virtualMicros.store(0);
        s.driver = std::this_thread::get_id();
        s.isVirtual.store(true);
    } else {
        s.isVirtual.store(false);
        s.driver = std::thread::id();
    }
    KernelSignal().notify_all();
}

BOOL PlatformTestingIsVirtualClock(void) { return ClockIsVirtual() ? TRUE : FALSE; }

void PlatformTestingAdvanceClockMicros(ULONGLONG microseconds) {
    // The read and the advance share one lock hold, so two concurrent advances both count.
    // KernelLock() is not recursive, hence the Locked form.
    std::lock_guard<std::mutex> guard(KernelLock());
    ClockAdvanceToLocked(State().virtualMicros.load() + microseconds);
}

void PlatformTestingAdvanceClock(DWORD milliseconds) {
    // Widened before multiplying: 5,000,000 ms is 5,000,000,000 micros, more than a DWORD holds.
    PlatformTestingAdvanceClockMicros(static_cast<ULONGLONG>(milliseconds) * 1000);
}

ULONGLONG PlatformTestingClockMicros(void) { return ClockNowMicros(); }

void PlatformTestingSetVirtualLocalTime(const SYSTEMTIME* start) {
    // Null keeps the current start. Virtual time already elapsed is not reset, so it is added to
    // the new start.
    if (start) State().virtualStart = *start;
}
