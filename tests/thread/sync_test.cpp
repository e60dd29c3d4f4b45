// The stand-in's kernel objects: events, waitable timers, waits, critical
// sections, threads.
#include <gtest/gtest.h>
#include <platform_testing_clock.h>
#include <platform_testing_window.h>
#include <windows.h>

#include <atomic>
#include <thread>

#include "support/system_threads.h"

namespace {

// Runs each test on the virtual clock, driven by the test's thread.
class VirtualClock : public ::testing::Test {
protected:
    // On the virtual clock, time moves by explicit advances and by this thread's own timed waits,
    // so the tests can expect exact times. Each test counts from zero.
    void SetUp() override { PlatformTestingSetVirtualClock(TRUE); }
    void TearDown() override { PlatformTestingSetVirtualClock(FALSE); }
    // Whole milliseconds; a fraction is cut off.
    static ULONGLONG NowMs() { return PlatformTestingClockMicros() / 1000; }
};

struct ResetCase {
    const char* name;
    BOOL manualReset;
    DWORD secondWait;  // result of a second Wait(0) after one SetEvent
};

class EventReset : public ::testing::TestWithParam<ResetCase> {};

// The first wait takes the signal of an auto-reset event, so the second times out. A manual-reset
// event stays signalled until ResetEvent, after which both kinds time out.
TEST_P(EventReset, SecondWaitSeesTheSignalOnlyWhenManual) {
    const ResetCase& c = GetParam();
    HANDLE event = CreateEventA(nullptr, c.manualReset, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    ASSERT_TRUE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), c.secondWait);
    ASSERT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(event));
}

INSTANTIATE_TEST_SUITE_P(Kinds, EventReset,
                         ::testing::Values(ResetCase{"Manual", TRUE, WAIT_OBJECT_0},
                                           ResetCase{"Auto", FALSE, WAIT_TIMEOUT}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Event, InitiallySignalledEventIsSignalled) {
    HANDLE event = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    CloseHandle(event);
}

TEST(Event, SetWakesAThreadWaitingWithoutLimit) {
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // A start value that is no wait result, so the final check cannot pass unless the thread
    // stored its own.
    std::atomic<DWORD> result{12345};
    std::thread waiter([&] { result = WaitForSingleObject(event, INFINITE); });
    // May run before or after the waiter blocks. An auto-reset event keeps its signal until one
    // wait takes it, so the waiter wakes in either order.
    SetEvent(event);
    waiter.join();
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);
    // The auto-reset event was consumed by the waiter.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(Handles, WaitOnNullOrClosedHandleFailsAtOnce) {
    // With an infinite timeout, a handle treated as merely unsignalled would hang the test instead
    // of failing it.
    EXPECT_EQ(WaitForSingleObject(nullptr, INFINITE), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    HANDLE event = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    ASSERT_TRUE(CloseHandle(event));
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(event));
    EXPECT_FALSE(CloseHandle(event));  // closed once only
    EXPECT_FALSE(CloseHandle(nullptr));
    // One bad handle fails the whole wait, even though the other event is already signalled and
    // would satisfy a wait for any.
    HANDLE handles[2] = {CreateEventA(nullptr, TRUE, TRUE, nullptr), nullptr};
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, INFINITE), WAIT_FAILED);
    CloseHandle(handles[0]);
}

// A stale handle must not come to name a newer object, so a closed value stays retired through a
// hundred further creates.
TEST(Handles, ValuesAreNotReused) {
    HANDLE first = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    CloseHandle(first);
    for (int i = 0; i < 100; ++i) {
        HANDLE next = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        EXPECT_NE(next, first);
        CloseHandle(next);
    }
}

TEST(WaitMultiple, AnyReportsTheFirstSignalledAndAllNeedsEvery) {
    HANDLE events[3];
    for (HANDLE& e : events) e = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);
    SetEvent(events[2]);
    // The result carries the index of the signalled handle, here 2. Once all three are set, the
    // same wait reports the lowest index, 0.
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 2);
    // Only one of the three is signalled, so waiting for all of them still times out.
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_TIMEOUT);
    SetEvent(events[0]);
    SetEvent(events[1]);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_OBJECT_0);
    for (HANDLE e : events) CloseHandle(e);
}

// Both events start signalled. The single wait for all takes both signals, so each event then
// times out on its own.
TEST(WaitMultiple, AllConsumesEveryAutoResetSignal) {
    HANDLE events[2] = {CreateEventA(nullptr, FALSE, TRUE, nullptr), CreateEventA(nullptr, FALSE, TRUE, nullptr)};
    EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(events[0], 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(events[1], 0), WAIT_TIMEOUT);
    for (HANDLE e : events) CloseHandle(e);
}

using Timer = VirtualClock;

// Negative due times are relative to now, in units of 100 ns: 50 ms becomes -500000.
LARGE_INTEGER RelativeMs(LONGLONG ms) {
    LARGE_INTEGER due;
    due.QuadPart = -ms * 10000;
    return due;
}

TEST_F(Timer, PeriodicTimerTicksEveryPeriodOnTheVirtualClock) {
    HANDLE timer = CreateWaitableTimerA(nullptr, FALSE, nullptr);
    LARGE_INTEGER due = RelativeMs(50);
    ASSERT_TRUE(SetWaitableTimer(timer, &due, 50, nullptr, nullptr, FALSE));
    // Thousands of 50 ms frames: the driver thread jumps to each expiry.
    for (ULONGLONG tick = 1; tick <= 5000; ++tick) {
        ASSERT_EQ(WaitForSingleObject(timer, INFINITE), WAIT_OBJECT_0);
        // First expiry at 50, then every 50 ms: tick 5000 is seen at exactly 250000 ms. Any drift
        // would fail at the tick where it begins.
        ASSERT_EQ(NowMs(), tick * 50);
    }
    CloseHandle(timer);
}

TEST_F(Timer, MissedTicksCollapseIntoOne) {
    HANDLE timer = CreateWaitableTimerA(nullptr, FALSE, nullptr);
    LARGE_INTEGER due = RelativeMs(50);
    SetWaitableTimer(timer, &due, 50, nullptr, nullptr, FALSE);
    // Expiries at 50, 100, 150 and 200 pass with nobody waiting. They leave one signal, which the
    // first wait takes; the next expiry is at 250.
    PlatformTestingAdvanceClock(220);  // busy for four periods
    EXPECT_EQ(WaitForSingleObject(timer, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(timer, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(timer, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(NowMs(), 250u);  // the next period boundary, not a burst
    CloseHandle(timer);
}

TEST_F(Timer, ExpiryIsKeptUntilTheNextWait) {
    HANDLE timer = CreateWaitableTimerA(nullptr, FALSE, nullptr);
    LARGE_INTEGER due = RelativeMs(50);
    // A period of 0 makes the timer fire once.
    SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
    // One millisecond short of the due time, so the timer must not be signalled yet.
    PlatformTestingAdvanceClock(49);
    EXPECT_EQ(WaitForSingleObject(timer, 0), WAIT_TIMEOUT);
    PlatformTestingAdvanceClock(500);
    EXPECT_EQ(WaitForSingleObject(timer, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(timer, 0), WAIT_TIMEOUT);  // one-shot, auto-reset
    CloseHandle(timer);
}

TEST_F(Timer, CancelledTimerNeverFires) {
    HANDLE timer = CreateWaitableTimerA(nullptr, FALSE, nullptr);
    LARGE_INTEGER due = RelativeMs(50);
    SetWaitableTimer(timer, &due, 50, nullptr, nullptr, FALSE);
    ASSERT_TRUE(CancelWaitableTimer(timer));
    // The wait runs its full 1000 ms of virtual time, long past the cancelled due time of 50 and
    // its repeats.
    EXPECT_EQ(WaitForSingleObject(timer, 1000), WAIT_TIMEOUT);
    EXPECT_EQ(NowMs(), 1000u);
    CloseHandle(timer);
}

TEST_F(Timer, DueTimeBeyondThirtyTwoBitsOfHundredNanoseconds) {
    HANDLE timer = CreateWaitableTimerA(nullptr, FALSE, nullptr);
    // The magnitude exceeds 2^32, about 4.29e9, so a due time cut to 32 bits would expire far too
    // early.
    LARGE_INTEGER due = RelativeMs(600000);  // 10 minutes: -6e9 x 100 ns
    SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
    EXPECT_EQ(WaitForSingleObject(timer, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(NowMs(), 600000u);
    CloseHandle(timer);
}

using Sleeping = VirtualClock;

TEST_F(Sleeping, SleepAndTimedWaitsAdvanceTheVirtualClock) {
    Sleep(250);
    EXPECT_EQ(NowMs(), 250u);
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Nothing sets the event, so the wait uses up its whole 100 ms: 250 + 100 = 350.
    EXPECT_EQ(WaitForSingleObject(event, 100), WAIT_TIMEOUT);
    EXPECT_EQ(NowMs(), 350u);
    CloseHandle(event);
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EXPECT_TRUE(TryEnterCriticalSection(&section));  // the owner may enter again
    // Undoes only the second entry. The section is still held once, which is why the other thread
    // is refused next.
    LeaveCriticalSection(&section);
    BOOL other = TRUE;
    std::thread([&] { other = TryEnterCriticalSection(&section); }).join();
    EXPECT_FALSE(other);
    LeaveCriticalSection(&section);
    std::thread([&] {
        other = TryEnterCriticalSection(&section);
        // Leaves on the thread that entered; the section must be free again before it is deleted.
        if (other) LeaveCriticalSection(&section);
    }).join();
    EXPECT_TRUE(other);
    DeleteCriticalSection(&section);
}

// Shared between the test and its thread. The results are atomic because the test reads them while
// the thread may still be running.
struct ThreadProbe {
    HANDLE go;
    std::atomic<DWORD> seenId{0};
    std::atomic<bool> ran{false};
};

DWORD WINAPI ProbeMain(LPVOID arg) {
    auto* probe = static_cast<ThreadProbe*>(arg);
    probe->seenId = GetCurrentThreadId();
    probe->ran = true;
    // Holds the thread alive until the test sets the event, so that the test can see it running
    // but not ended.
    WaitForSingleObject(probe->go, INFINITE);
    return 42;
}

TEST(Thread, SuspendedThreadRunsAfterResumeAndSignalsItsEnd) {
    ThreadProbe probe;
    probe.go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, ProbeMain, &probe, CREATE_SUSPENDED, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    // Real time here, as this test does not use the virtual clock. It gives a thread that wrongly
    // started a chance to show itself.
    Sleep(20);
    EXPECT_FALSE(probe.ran.load());
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    // ResumeThread returns the suspend count from before the call: 1 for a thread created
    // suspended.
    EXPECT_EQ(ResumeThread(thread), 1u);
    // The thread cannot have ended, since it waits for the go event, which is still unset.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    SetEvent(probe.go);
    // Also keeps probe alive long enough: it lives on this stack and the thread uses it until it
    // returns.
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(probe.ran.load());
    EXPECT_EQ(probe.seenId.load(), id);
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    // The end stays signalled.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    CloseHandle(thread);
    CloseHandle(probe.go);
}

// The exit code differs from STILL_ACTIVE, so polling for the end can tell the two apart.
DWORD WINAPI ReturnAtOnce(LPVOID) { return 7; }

// A thread waited for, or whose exit code was read, is gone from the system.
TEST(Thread, EndedThreadIsGoneOnceItsHandleIsSignalled) {
    // A first thread may start helpers of the runtime (the sanitizers' own).
    // The count to hold is the one once that thread itself is reaped.
    int start = SystemThreads();
    HANDLE first = CreateThread(nullptr, 0, ReturnAtOnce, nullptr, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(first, INFINITE), WAIT_OBJECT_0);
    CloseHandle(first);
    // Waits up to two seconds for the count to fall back to start. If a helper thread stays, the
    // higher count becomes the baseline.
    int before = SystemThreadsSettledAt(start);
    for (int i = 0; i < 50; ++i) {
        HANDLE thread = CreateThread(nullptr, 0, ReturnAtOnce, nullptr, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        // Even rounds learn of the end by waiting, odd rounds by polling the exit code. Either way
        // must leave no system thread behind.
        if (i % 2 == 0) {
            ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
        } else {
            DWORD code = STILL_ACTIVE;
            while (GetExitCodeThread(thread, &code) && code == STILL_ACTIVE) std::this_thread::yield();
            EXPECT_EQ(code, 7u);
        }
        // Checked before the handle is closed, so it is the observed end, not CloseHandle, that
        // has to clear the thread away.
        ASSERT_EQ(SystemThreadsSettledAt(before), before) << "round " << i;
        CloseHandle(thread);
    }
}

// Lives on the test's stack, so the test waits for the thread to end before returning.
struct TimerWaiter {
    HANDLE timer;
    std::atomic<bool> woke{false};
};

DWORD WINAPI WaitOnTimer(LPVOID self) {
    TimerWaiter* w = static_cast<TimerWaiter*>(self);
    WaitForSingleObject(w->timer, INFINITE);
    w->woke = true;
    return 0;
}

// A thread counts as a timer waiter only while it is blocked on the timer.
TEST_F(Timer, BlockedWaiterIsCountedUntilTheTimerFires) {
    TimerWaiter w;
    w.timer = CreateWaitableTimerA(nullptr, FALSE, nullptr);
    LARGE_INTEGER due = RelativeMs(50);
    ASSERT_TRUE(SetWaitableTimer(w.timer, &due, 0, nullptr, nullptr, FALSE));
    // The timer is armed but nobody waits on it, so setting it alone must not count.
    EXPECT_EQ(PlatformTestingTimerWaiters(), 0u);
    HANDLE thread = CreateThread(nullptr, 0, WaitOnTimer, &w, 0, nullptr);
    while (PlatformTestingTimerWaiters() == 0) std::this_thread::yield();
    // The other thread's wait does not move the clock: it stays blocked until this thread advances
    // the time.
    EXPECT_FALSE(w.woke.load());
    PlatformTestingAdvanceClock(50);
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(w.woke.load());
    EXPECT_EQ(PlatformTestingTimerWaiters(), 0u);
    // A wait on a timer already due does not block and is not counted.
    PlatformTestingAdvanceClock(10);
    // Armed again at 60 ms, so it is due at 110, which the next advance reaches exactly. The wait
    // then finds the signal ready.
    ASSERT_TRUE(SetWaitableTimer(w.timer, &due, 0, nullptr, nullptr, FALSE));
    PlatformTestingAdvanceClock(50);
    EXPECT_EQ(WaitForSingleObject(w.timer, 0), WAIT_OBJECT_0);
    EXPECT_EQ(PlatformTestingTimerWaiters(), 0u);
    CloseHandle(thread);
    CloseHandle(w.timer);
}

}  // namespace
