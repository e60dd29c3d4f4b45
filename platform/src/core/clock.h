// The stand-in's one clock: real monotonic time, or the virtual clock of the
// tests (platform_testing_clock.h). Times are microseconds since the clock's
// start.
#ifndef ZARKEL_PLATFORM_CORE_CLOCK_H
#define ZARKEL_PLATFORM_CORE_CLOCK_H

#include <windef.h>

#include <mutex>

namespace zk_platform {

ULONGLONG ClockNowMicros();
bool ClockIsVirtual();
// True on the thread that turned the virtual clock on.
bool ClockIsDriverThread();
// Virtual clock only: moves time forward to `micros` (never backward) and
// wakes every waiter. Takes KernelLock(); the Locked form expects it held.
void ClockAdvanceTo(ULONGLONG micros);
void ClockAdvanceToLocked(ULONGLONG micros);
// Local wall-clock time now (virtual: the start time plus virtual time).
void ClockLocalTime(SYSTEMTIME* out);

// Blocks the calling thread until `ready()` is true or the clock reaches
// `deadline` (ClockNowMicros() units; ~0ull waits forever). `lock` must hold
// KernelLock(). Under the virtual clock the driver thread does not wait for a
// deadline: it advances the clock to it (or to `selfSignalTime()` when that
// comes first and is not 0). Returns ready().
template <typename Ready, typename SelfSignal>
bool ClockWait(std::unique_lock<std::mutex>& lock, ULONGLONG deadline, Ready ready, SelfSignal selfSignalTime);

constexpr ULONGLONG kClockForever = ~0ull;

namespace detail {
void WaitOnceLocked(std::unique_lock<std::mutex>& lock, ULONGLONG deadline);
}

template <typename Ready, typename SelfSignal>
bool ClockWait(std::unique_lock<std::mutex>& lock, ULONGLONG deadline, Ready ready, SelfSignal selfSignalTime) {
    for (;;) {
        if (ready()) return true;
        ULONGLONG now = ClockNowMicros();
        if (deadline != kClockForever && now >= deadline) return ready();
        if (ClockIsVirtual() && ClockIsDriverThread()) {
            ULONGLONG target = deadline;
            ULONGLONG self = selfSignalTime();
            if (self != 0 && (target == kClockForever || self < target)) target = self;
            if (target != kClockForever && target > now) {
                ClockAdvanceToLocked(target);
                continue;
            }
        }
        detail::WaitOnceLocked(lock, deadline);
    }
}

}  // namespace zk_platform

#endif
